/*
 * Works in two passes. The constructor compiles each memo into parts whose sources, fields and
 * variables are already resolved, then measures rows to break them into sheets, keeping for each
 * sheet just its row range and whether it carries the footer. Page later rebuilds one sheet from
 * that record and reads the sources again, so the sources and the text measure must outlive the
 * layout. Both passes go through SheetBuilder, which measures when it has no output list and
 * places memos when it has one.
 */
#include "framework/report/report_layout.h"

#include <algorithm>

#include "framework/report/memo_text.h"
#include "framework/report/valor_escrito.h"
#include "platform/variant.h"

namespace quorix {

namespace {

using Kind = MemoTextPart::Kind;

// source and field are set for Field and ValorEscritoField only; number is used just while a
// ValorEscritoNumber is turned into a literal.
struct CompiledPart {
  Kind kind = Kind::Literal;
  std::string text;
  const IReportSource* source = nullptr;
  int field = -1;
  long double number = 0;
};

// The memo, band and page pointers of the compiled types point into the layout's own report_, so
// that template must not change while they are in use.
struct CompiledMemo {
  const ReportMemo* memo = nullptr;
  std::vector<CompiledPart> parts;
};

struct CompiledBand {
  const ReportBand* band = nullptr;
  std::vector<CompiledMemo> memos;
};

struct CompiledPage {
  const ReportPage* page = nullptr;
  std::vector<CompiledBand> pageHeaders, headers, footers, pageFooters;
  std::vector<CompiledBand> master;  // none or one
  const IReportSource* masterSource = nullptr;
};

// One sheet: rows [firstRow, endRow) of its template page's master band, then maybe the footer.
struct Sheet {
  int page = 0;
  // Equal values mean a sheet without rows: a page with no data, or one holding the footer alone.
  int firstRow = 0, endRow = 0;
  bool footer = false;
};

}  // namespace

struct ReportLayout::Compiled {
  std::vector<CompiledPage> pages;
  std::vector<Sheet> sheets;
};

namespace {

class Compiler {
 public:
  explicit Compiler(const ReportContext& context) : context_(context) {}

  CompiledBand Band(const ReportBand& band) const {
    CompiledBand out{&band, {}};
    for (const ReportMemo& memo : band.memos) {
      CompiledMemo m{&memo, {}};
      for (MemoTextPart& part : ParseMemoText(memo.text))
        m.parts.push_back(Part(std::move(part), memo));
      out.memos.push_back(std::move(m));
    }
    return out;
  }

  const IReportSource* Source(const std::string& name, const std::string& where) const {
    const auto it = context_.sources.find(name);
    // A name mapped to null counts as unknown, so the pointer returned can be dereferenced without
    // a check.
    if (it == context_.sources.end() || !it->second) {
      throw ReportTemplateError("La fuente de datos \"" + name + "\" no existe (" + where + ").");
    }
    return it->second;
  }

 private:
  // Resolves what does not depend on a row or sheet. Variables, the date and written-out numbers
  // end as Literal, so SheetBuilder::Text meets only literals, page numbers, page counts and the
  // two field kinds.
  CompiledPart Part(MemoTextPart part, const ReportMemo& memo) const {
    CompiledPart out;
    out.kind = part.kind;
    out.text = std::move(part.text);
    const std::string where = "memo " + memo.name;
    switch (part.kind) {
      case Kind::Field:
      case Kind::ValorEscritoField:
        out.source = Source(part.source, where);
        out.field = out.source->FieldIndex(part.field);
        if (out.field < 0) {
          throw ReportTemplateError("El campo \"" + part.field +
                                    "\" no existe en la fuente de datos \"" + part.source + "\" (" +
                                    where + ").");
        }
        break;
      case Kind::Variable: {
        const auto it = context_.variables.find(out.text);
        if (it == context_.variables.end()) {
          throw ReportTemplateError("La variable \"" + out.text + "\" no existe (" + where + ").");
        }
        out.kind = Kind::Literal;
        out.text = it->second;
        break;
      }
      case Kind::Date:
        out.kind = Kind::Literal;
        out.text = context_.date;
        break;
      case Kind::ValorEscritoNumber:
        if (!TryStrToFloat(out.text, out.number)) {
          throw ReportTemplateError("Número inválido \"" + out.text + "\" en ValorEscrito (" +
                                    where + ").");
        }
        out.kind = Kind::Literal;
        out.text = ValorEscrito(out.number);
        break;
      default: break;
    }
    return out;
  }

  const ReportContext& context_;
};

// Places the bands of one sheet, or only measures them when `out` is null.
class SheetBuilder {
 public:
  SheetBuilder(const CompiledPage& page, const ITextMeasure& measure, int number, int total,
               std::vector<PlacedMemo>* out)
      : page_(page), measure_(measure), number_(number), total_(total), out_(out) {}

  // Places the band instance for `row` at `y` (report units from the top margin); returns its
  // height.
  double Place(const CompiledBand& band, int row, double y) {
    const ReportBand& b = *band.band;
    // A band of fixed height needs no texts to be measured, so its data is not read then. texts_
    // stays empty in that case, and the b.stretch test below keeps it from being indexed.
    const bool measured = b.stretch || out_;
    texts_.clear();
    if (measured) {
      for (const CompiledMemo& m : band.memos)
        texts_.push_back(m.memo->kind == ReportMemo::Kind::Text ? Text(m, row) : std::string());
    }
    double height = b.height;
    heights_.assign(band.memos.size(), 0);
    for (std::size_t i = 0; i < band.memos.size(); ++i) {
      const ReportMemo& memo = *band.memos[i].memo;
      heights_[i] = memo.height;
      if (b.stretch && memo.stretch != StretchMode::None && memo.kind == ReportMemo::Kind::Text) {
        // The text wraps inside the padding: a memo 100 wide is measured at 96, and 2 units are
        // added to the height.
        const double text = measure_.TextHeight(texts_[i], memo.font,
                                                std::max(0.0, memo.width - 2 * kMemoPaddingX)) +
                            2 * kMemoPaddingY;
        if (memo.stretch == StretchMode::ActualHeight) heights_[i] = std::max(memo.height, text);
        // A band of 18.9 with a memo at top 2 whose text needs 30 grows to 32. MaxHeight memos
        // push the band too, but their own height has to wait until the loop has seen every memo.
        height = std::max(height, memo.top + std::max(memo.height, text));
      }
    }
    if (!out_) return height;
    // Margins are in millimetres while y and the memo boxes are in report units: 10 mm becomes
    // 37.7953.
    const double left = page_.page->leftMargin * kUnitsPerMillimetre;
    const double top = page_.page->topMargin * kUnitsPerMillimetre + y;
    for (std::size_t i = 0; i < band.memos.size(); ++i) {
      const CompiledMemo& m = band.memos[i];
      PlacedMemo placed;
      placed.memo = m.memo;
      placed.left = left + m.memo->left;
      placed.top = top + m.memo->top;
      placed.width = m.memo->width;
      // Reaches down to the band's bottom: in a band grown to 32, a memo at top 2 gets 30. The max
      // matters for a picture, which does not push the band and may hang below it; it keeps its
      // own height.
      placed.height = b.stretch && m.memo->stretch == StretchMode::MaxHeight
                          ? std::max(heights_[i], height - m.memo->top)
                          : heights_[i];
      if (m.memo->kind == ReportMemo::Kind::Picture) {
        placed.picture = Picture(m, row);
      } else {
        placed.text = std::move(texts_[i]);
      }
      out_->push_back(std::move(placed));
    }
    return height;
  }

  double PlaceAll(const std::vector<CompiledBand>& bands, int row, double y) {
    double height = 0;
    for (const CompiledBand& band : bands) height += Place(band, row, y + height);
    return height;
  }

 private:
  // Fields of the master source follow the row, those of other sources show their first row.
  // Returns -1 when there is no such row, as with an empty source, and callers then show nothing.
  int RowOf(const CompiledPart& part, int row) const {
    const int r = part.source == page_.masterSource ? row : 0;
    return r >= 0 && r < part.source->RowCount() ? r : -1;
  }

  std::string Text(const CompiledMemo& memo, int row) const {
    std::string text;
    for (const CompiledPart& part : memo.parts) {
      switch (part.kind) {
        case Kind::Literal: text += part.text; break;
        case Kind::PageNumber: text += std::to_string(number_); break;
        case Kind::TotalPages: text += std::to_string(total_); break;
        case Kind::Field:
          if (const int r = RowOf(part, row); r >= 0) text += part.source->Text(r, part.field);
          break;
        case Kind::ValorEscritoField:
          if (const int r = RowOf(part, row); r >= 0) {
            const Variant v = part.source->Value(r, part.field);
            // Leaves the switch only; the memo's remaining parts are still added.
            if (v.IsEmptyOrNull()) break;
            try {
              text += ValorEscrito(v.AsExtended());
            } catch (const Error& e) {
              throw ReportTemplateError(std::string(e.what()) + " (memo " + memo.memo->name + ": " +
                                        VarToStr(v) + ")");
            }
          }
          break;
        default: break;
      }
    }
    return text;
  }

  // The first field part decides: text around it is ignored, and a value that is not a blob gives
  // no picture.
  std::vector<uint8_t> Picture(const CompiledMemo& memo, int row) const {
    for (const CompiledPart& part : memo.parts) {
      if (part.kind != Kind::Field) continue;
      const int r = RowOf(part, row);
      if (r < 0) return {};
      const Variant v = part.source->Value(r, part.field);
      if (v.Type() == VarType::Blob) return v.AsBlob().bytes;
      return {};
    }
    return {};
  }

  const CompiledPage& page_;
  const ITextMeasure& measure_;
  int number_, total_;
  std::vector<PlacedMemo>* out_;
  // Scratch space refilled by each Place call, index for index with the band's memos; pictures get
  // an empty string to keep the two in step.
  std::vector<std::string> texts_;
  std::vector<double> heights_;
};

}  // namespace

ReportLayout::ReportLayout(ReportTemplate report, ReportContext context,
                           const ITextMeasure& measure)
    : report_(std::move(report)),
      context_(std::move(context)),
      measure_(measure),
      compiled_(std::make_unique<Compiled>()) {
  const Compiler compiler(context_);
  // Runs over the member, not the moved-from parameter, because the compiled pages keep pointers
  // to what is visited here.
  for (const ReportPage& page : report_.pages) {
    CompiledPage p;
    p.page = &page;
    for (const ReportBand& band : page.bands) {
      switch (band.kind) {
        case BandKind::PageHeader: p.pageHeaders.push_back(compiler.Band(band)); break;
        case BandKind::Header: p.headers.push_back(compiler.Band(band)); break;
        case BandKind::Footer: p.footers.push_back(compiler.Band(band)); break;
        case BandKind::PageFooter: p.pageFooters.push_back(compiler.Band(band)); break;
        case BandKind::MasterData:
          if (!p.master.empty()) {
            throw ReportTemplateError("La página " + page.name +
                                      " tiene más de una banda de datos maestra.");
          }
          p.masterSource = compiler.Source(band.dataSource, "banda " + band.name);
          p.master.push_back(compiler.Band(band));
          break;
      }
    }
    compiled_->pages.push_back(std::move(p));
  }
  // Breaks each template page's rows into sheets.
  for (int index = 0; index < static_cast<int>(compiled_->pages.size()); ++index) {
    const CompiledPage& page = compiled_->pages[static_cast<std::size_t>(index)];
    // Without a master band there are zero rows, and the loop below still makes one sheet with
    // headers and footer.
    const int rows = page.masterSource ? page.masterSource->RowCount() : 0;
    const double bottom = page.page->PrintableHeight();
    int row = 0;
    for (;;) {
      // Numbers run on across template pages, since all sheets share one list.
      const int number = static_cast<int>(compiled_->sheets.size()) + 1;
      SheetBuilder measure(page, measure_, number, number, nullptr);
      Sheet sheet{index, row, row, false};
      double y = measure.PlaceAll(page.pageHeaders, row, 0);
      y += measure.PlaceAll(page.headers, row, y);
      // Rows must end above the page footers. On a Letter page with 10 mm margins bottom is about
      // 980.41; with one page footer of 18.9 the limit is 961.51. After two header bands of 18.9,
      // 48 rows of 18.9 fit and the next sheet starts at row 48.
      const double limit = bottom - measure.PlaceAll(page.pageFooters, row, 0);
      while (row < rows) {
        const double h = measure.Place(page.master[0], row, y);
        // The second test lets each sheet take at least one row; without it a row that is too tall
        // would never be consumed and the loop would not end.
        if (y + h > limit && row > sheet.firstRow)
          break;  // a band taller than a sheet gets one of its own
        y += h;
        ++row;
      }
      sheet.endRow = row;
      if (row == rows) {
        const double footer = measure.PlaceAll(page.footers, rows - 1, y);
        // A sheet without rows takes the footer even if it is too tall, as a further sheet would
        // offer no more room. With 48 rows in the example above, y is 945 and the footer would end
        // at 963.9, past 961.51, so it gets its own sheet.
        if (y + footer <= limit || sheet.endRow == sheet.firstRow) {
          sheet.footer = true;
          compiled_->sheets.push_back(sheet);
          break;
        }
      }
      compiled_->sheets.push_back(sheet);
      if (row == rows) {
        // The footer did not fit below the last row: a sheet of its own.
        compiled_->sheets.push_back({index, rows, rows, true});
        break;
      }
    }
  }
}

// Defined here because unique_ptr needs the complete Compiled type to delete it.
ReportLayout::~ReportLayout() = default;

int ReportLayout::PageCount() const { return static_cast<int>(compiled_->sheets.size()); }

LaidOutPage ReportLayout::Page(int index) const {
  // at() throws for an index outside the sheets, negative ones included.
  const Sheet& sheet = compiled_->sheets.at(static_cast<std::size_t>(index));
  const CompiledPage& page = compiled_->pages[static_cast<std::size_t>(sheet.page)];
  LaidOutPage out;
  out.page = page.page;
  out.number = index + 1;
  SheetBuilder builder(page, measure_, out.number, PageCount(), &out.memos);
  const int first = sheet.firstRow;
  double y = builder.PlaceAll(page.pageHeaders, first, 0);
  y += builder.PlaceAll(page.headers, first, y);
  for (int row = sheet.firstRow; row < sheet.endRow; ++row)
    y += builder.Place(page.master[0], row, y);
  // endRow - 1 is the last row even on a sheet holding only the footer, where the headers, given a
  // row past the end, show no master fields.
  if (sheet.footer) builder.PlaceAll(page.footers, sheet.endRow - 1, y);
  // The page footers sit on the bottom margin.
  SheetBuilder measure(page, measure_, out.number, PageCount(), nullptr);
  // Measured first because stretching can change the height, and the bands must end exactly at the
  // bottom margin.
  const double height = measure.PlaceAll(page.pageFooters, first, 0);
  builder.PlaceAll(page.pageFooters, first, page.page->PrintableHeight() - height);
  return out;
}

}  // namespace quorix
