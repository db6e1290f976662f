// A generated dynamic report of 10 columns laid out and written to PDF, for 2,500 and 10,000
// rows of an in-memory dataset (or the counts of --rows): the time per row, and the heap the
// report adds above the dataset at its peak (sampled after every sheet), which must not grow with
// the rows. Its peer lays out the same rows and columns on the same page with the same headers by
// hand with QPainter on a QPdfWriter: each row as high as its tallest wrapped cell, a new sheet
// when the next row does not fit, on every sheet the company header (name, NIT, date, page of
// pages, title) and the column labels. Both write the same pages, so the time per row compares
// like with like.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "bench_stats.h"
#include "data/client_dataset.h"
#include "framework/report/dataset_report_source.h"
#include "framework/report/generated_template.h"
#include "framework/report/report_layout.h"
#include "framework/ui/report/qt_text_measure.h"
#include "framework/ui/report/report_page_layout.h"
#include "framework/ui/report/report_pdf.h"

namespace quorix {
namespace {

// The dataset, the report's field list and the peer's drawing loop all use this count, so they
// stay in step.
constexpr int kColumns = 10;

// Bytes in allocated blocks according to glibc, so the figure depends on that allocator.
size_t HeapInUse() { return mallinfo2().uordblks; }

// The process id in the name keeps two runs at the same time from writing the same file.
std::string PdfPath() {
  return (std::filesystem::temp_directory_path() /
          ("quorix-report-bench-" + std::to_string(getpid()) + ".pdf"))
      .string();
}

// The rows, built once per size.
TClientDataSet& Rows(int count) {
  // The map owns the datasets through pointers, so a returned reference stays valid when another
  // size is added.
  static std::map<int, std::unique_ptr<TClientDataSet>> built;
  auto& slot = built[count];
  if (slot) return *slot;
  slot = std::make_unique<TClientDataSet>();
  std::vector<FieldDef> defs;
  for (int c = 0; c < kColumns; ++c) {
    // Odd columns hold numbers and even ones text: row 3 has 5.5 in column 1 and "Texto 3-2" in
    // column 2.
    defs.push_back({"CAM_" + std::to_string(c), c % 2 ? FieldType::Float : FieldType::String, 30});
  }
  slot->SetFieldDefs(defs);
  slot->CreateDataSet();
  for (int r = 0; r < count; ++r) {
    slot->Append();
    for (int c = 0; c < kColumns; ++c) {
      slot->Fields(c).SetValue(
          c % 2 ? Variant(r * 1.5 + c)
                : Variant("Texto " + std::to_string(r) + "-" + std::to_string(c)));
    }
    slot->Post();
  }
  return *slot;
}

// The company row of the page header.
TClientDataSet& Company() {
  static TClientDataSet company;
  // An active dataset has been filled by an earlier call, so the row is appended only once.
  if (company.Active()) return company;
  company.SetFieldDefs({{"NOM_EMPR", FieldType::String, 60},
                        {"NIT_EMPR", FieldType::Float},
                        {"BMP_REPO", FieldType::Blob}});
  company.CreateDataSet();
  company.Append();
  company.FieldByName("NOM_EMPR").SetValue(Variant("Empresa de prueba"));
  company.FieldByName("NIT_EMPR").SetValue(Variant(900100));
  company.Post();
  return company;
}

// Pairs each title with a column by number: "Campo 3" shows cam_3, the fourth column of Rows.
std::vector<ReportField> Fields() {
  std::vector<ReportField> fields;
  for (int c = 0; c < kColumns; ++c)
    fields.push_back({"Campo " + std::to_string(c), "cam_" + std::to_string(c)});
  return fields;
}

void ReportToPdf(benchmark::State& state) {
  const TClientDataSet& rows = Rows(static_cast<int>(state.range(0)));
  const DataSetReportSource source(rows), company(Company());
  const QtTextMeasure measure;
  const std::string path = PdfPath();
  int pages = 0;
  size_t peak = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = HeapInUse();
    ReportContext context;
    context.sources["QryDatos"] = &source;
    context.sources["QryGnEmpre"] = &company;
    context.variables["gStTitulo"] = "Reporte";
    const ReportLayout layout(GenerarReporte(Fields()), context, measure);
    WriteReportPdf(layout, path, [&](int, int) {
      const size_t now = HeapInUse();
      peak = std::max(peak, now > before ? now - before : 0);
    });
    pages += layout.PageCount();
  }
  std::filesystem::remove(path);
  state.counters["pages"] = pages / static_cast<double>(state.iterations());
  state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024;
}

// The peer's layout and painting over the generated template's page, header texts and column
// boxes.
class HandLaidReport {
 public:
  HandLaidReport(const TClientDataSet& rows) : rows_(rows), report_(GenerarReporte(Fields())) {
    const ReportPage& page = report_.pages.front();
    layout_ = ReportPageLayout(page);
    top_ = page.topMargin * kUnitsPerMillimetre;
    left_ = page.leftMargin * kUnitsPerMillimetre;
    bottom_ = top_ + page.PrintableHeight();
    pageHeader_ = &page.bands[0];
    header_ = report_.FindBand("Header1");
    data_ = report_.FindBand("MasterData1");
  }

  // Lays out and writes the rows to `path`; returns the number of sheets.
  int Write(const std::string& path) const {
    // The layout: where each sheet starts and how high every row is.
    const QFont plain = ReportQFont(data_->memos[0].font);
    const QFont bold = ReportQFont(header_->memos[0].font);
    const QFontMetricsF metrics(plain);
    const int count = rows_.RowCount();
    std::vector<double> heights(static_cast<size_t>(count));
    std::vector<int> sheetStarts{0};
    const double firstRow = top_ + pageHeader_->height + header_->height;
    double y = firstRow;
    for (int r = 0; r < count; ++r) {
      double h = kAltoMemoReporte;
      for (int c = 0; c < kColumns; ++c) {
        const ReportMemo& memo = data_->memos[static_cast<size_t>(c)];
        const QRectF box = metrics.boundingRect(
            QRectF(0, 0, memo.width - 2 * kMemoPaddingX, 1e6), Qt::TextWordWrap,
            QString::fromStdString(rows_.RowText(r, rows_.Fields(c))));
        h = std::max(h, box.height() + 2 * kMemoPaddingY);
      }
      if (y + h > bottom_ && y > firstRow) {
        sheetStarts.push_back(r);
        y = firstRow;
      }
      heights[static_cast<size_t>(r)] = h;
      y += h;
    }
    // The sheets.
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(kReportDpi);
    writer.setPageLayout(layout_);
    QPainter painter(&writer);
    const int sheets = static_cast<int>(sheetStarts.size());
    const int flags = ReportTextFlags(HorizontalAlignment::Justify, VerticalAlignment::Center);
    for (int s = 0; s < sheets; ++s) {
      if (s > 0) writer.newPage();
      PaintHeaders(painter, s + 1, sheets, bold);
      painter.setFont(plain);
      double rowTop = firstRow;
      const int end = s + 1 < sheets ? sheetStarts[static_cast<size_t>(s) + 1] : count;
      for (int r = sheetStarts[static_cast<size_t>(s)]; r < end; ++r) {
        const double h = heights[static_cast<size_t>(r)];
        for (int c = 0; c < kColumns; ++c) {
          const ReportMemo& memo = data_->memos[static_cast<size_t>(c)];
          const QRectF box(left_ + memo.left, rowTop, memo.width, h);
          painter.drawText(
              box.adjusted(kMemoPaddingX, kMemoPaddingY, -kMemoPaddingX, -kMemoPaddingY), flags,
              QString::fromStdString(rows_.RowText(r, rows_.Fields(c))));
        }
        rowTop += h;
      }
    }
    painter.end();
    return sheets;
  }

 private:
  // The company header and the column labels of sheet `page` of `pages`.
  void PaintHeaders(QPainter& painter, int page, int pages, const QFont& bold) const {
    painter.setFont(QFont("Arial", 10, QFont::Bold));
    const auto text = [&](const ReportMemo& m, double top, const QString& t, int align) {
      painter.drawText(QRectF(left_ + m.left, top + m.top, m.width, m.height), align, t);
    };
    const auto& memos = pageHeader_->memos;  // logo, company, NIT, date, page, title
    text(memos[1], top_, "Empresa de prueba", Qt::AlignLeft | Qt::AlignVCenter);
    painter.setFont(QFont("Arial", 8));
    text(memos[2], top_, "NIT: 900100", Qt::AlignLeft | Qt::AlignVCenter);
    text(memos[3], top_, "05/01/2027", Qt::AlignRight | Qt::AlignVCenter);
    text(memos[4], top_, QString("Página %1 de %2").arg(page).arg(pages),
         Qt::AlignRight | Qt::AlignVCenter);
    painter.setFont(QFont("Arial", 12, QFont::Bold));
    text(memos[5], top_, "Reporte", Qt::AlignCenter);
    painter.setFont(bold);
    for (const ReportMemo& label : header_->memos)
      text(label, top_ + pageHeader_->height, QString::fromStdString(label.text),
           Qt::AlignCenter | Qt::TextWordWrap);
  }

  const TClientDataSet& rows_;
  ReportTemplate report_;
  QPageLayout layout_;
  double top_ = 0, left_ = 0, bottom_ = 0;
  const ReportBand* pageHeader_ = nullptr;
  const ReportBand* header_ = nullptr;
  const ReportBand* data_ = nullptr;
};

void PeerHandLaidPdf(benchmark::State& state) {
  const HandLaidReport report(Rows(static_cast<int>(state.range(0))));
  const std::string path = PdfPath();
  int pages = 0;
  for (auto _ : state) pages = report.Write(path);
  std::filesystem::remove(path);
  state.counters["pages"] = pages;
}

void PrintSummary(const bench::MedianReporter& r, const std::vector<int>& counts) {
  std::printf("\ngenerated report of %d columns to PDF against the same pages laid out by hand "
              "with QPainter (medians):\n",
              kColumns);
  for (int rows : counts) {
    const std::string n = "/" + std::to_string(rows);
    const bench::Figure ours = r.Find("ReportToPdf" + n), peer = r.Find("PeerHandLaidPdf" + n);
    if (!ours.Ok() || !peer.Ok()) continue;
    std::printf("  %6d rows: %s, %.0f pages, %.1f us a row; peer %s, %.0f pages, %.1f us a row; "
                "ratio %s; peak heap %.0f KiB\n",
                rows, bench::Describe(ours).c_str(), ours.Counter("pages"), ours.median / rows,
                bench::Describe(peer).c_str(), peer.Counter("pages"), peer.median / rows,
                bench::Against(ours.median / peer.median, "<=", 1.5).c_str(),
                ours.Counter("peak_heap_KiB"));
  }
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::vector<int> counts = quorix::bench::RowCounts(argc, argv, {2500, 10000});
  benchmark::Initialize(&argc, argv);
  for (int rows : counts) {
    quorix::Rows(rows);
    for (const auto& [name, fn] : {std::pair{"ReportToPdf", &quorix::ReportToPdf},
                                   std::pair{"PeerHandLaidPdf", &quorix::PeerHandLaidPdf}}) {
      quorix::bench::RepeatedOnRows(name, fn, rows);
    }
  }
  quorix::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  quorix::PrintSummary(reporter, counts);
  benchmark::Shutdown();
  return 0;
}
