/*
 * Streams dataset rows into an xlsx workbook through libxlsxwriter. ExportToXlsx checks the row
 * limit, then has XlsxWriter create the workbook at the temporary path and hands it each row from
 * ForEachExportRow. The writer opens a further worksheet when the current one is full. Close must
 * succeed before Commit, because the library assembles the workbook only on closing.
 */
#include "framework/export/xlsx_export.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <memory>
#include <string>

#include "data/dataset.h"
#include "framework/export/export_file.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Ties the limit published in the header to the library's own, so a difference stops the build
// instead of failing at the last rows.
static_assert(kXlsxRowsPerSheet == LXW_ROW_MAX);
constexpr size_t kMaxCellText = 32767;  // the characters a cell holds
// The first date-time Excel's 1900 calendar and TDateTime number alike (1 March 1900).
constexpr double kFirstSharedDate = 61;

// Runs only when the writer is dropped without Close, after a stop or an exception; it frees the
// workbook and ignores the result, as a destructor has nobody to report to.
struct WorkbookCloser {
  void operator()(lxw_workbook* w) const {
    if (w) workbook_close(w);
  }
};

// A cell text cut to what a cell holds, at a character boundary.
std::string CellText(std::string text) {
  // The size is in bytes, which is never less than the number of characters, so a text that passes
  // here fits the cell.
  if (text.size() <= kMaxCellText) return text;
  // text[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves back:
  // for a two-byte character at 32766 and 32767, the cut goes from 32767 to 32766 and the whole
  // character is left out.
  size_t cut = kMaxCellText;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

// Owns the workbook and the position in it. Rows must be given in output order, since
// constant-memory mode writes out a row once a later one begins and cannot return to it. Close is
// called once, after the last row; without it the destructor still releases the workbook.
class XlsxWriter {
 public:
  XlsxWriter(const std::filesystem::path& path, const std::vector<const TField*>& fields,
             const std::string& sheetName, bool largeFile, lxw_row_t rowsPerSheet)
      : fields_(fields), sheetName_(sheetName), rowsPerSheet_(rowsPerSheet) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Zip64 lifts the 4 GB limit of the plain zip format, so it is asked for only when the caller
    // expects a large file.
    options.use_zip64 = largeFile ? LXW_TRUE : LXW_FALSE;
    // The worksheets' temporary files go beside the workbook (kept for worksheets added later).
    tmpdir_ = path.parent_path().empty() ? "." : path.parent_path().string();
    options.tmpdir = tmpdir_.data();
    workbook_.reset(workbook_new_opt(path.c_str(), &options));
    if (!workbook_) throw Error("Cannot create file \"" + path.string() + "\"");
    header_ = workbook_add_format(workbook_.get());
    format_set_bold(header_);
    date_ = workbook_add_format(workbook_.get());
    format_set_num_format(date_, "dd/mm/yyyy");
    dateTime_ = workbook_add_format(workbook_.get());
    format_set_num_format(dateTime_, "dd/mm/yyyy hh:mm:ss");
    time_ = workbook_add_format(workbook_.get());
    format_set_num_format(time_, "hh:mm:ss");
    NewSheet();
  }

  void Row(const TDataSet& dataSet, int row) {
    // row_ counts from 0 with the header at 0. With rowsPerSheet 3, data goes to rows 1 and 2, and
    // the next row finds row_ at 3 and opens a sheet. The test comes before writing, so rows that
    // exactly fill a sheet leave no empty one after it.
    if (row_ == rowsPerSheet_) NewSheet();
    // Values are matched to fields_ by column index; the buffer is reused from row to row.
    dataSet.RowValues(row, fields_, values_);
    for (lxw_col_t col = 0; col < fields_.size(); ++col) {
      if (values_[col].IsEmptyOrNull()) continue;
      Check(WriteCell(col, *fields_[col], values_[col]));
    }
    ++row_;
  }

  void Close() {
    // release comes first because workbook_close frees the workbook even when it fails; the
    // deleter must not close it a second time.
    const lxw_error e = workbook_close(workbook_.release());
    if (e != LXW_NO_ERROR)
      throw Error(std::string("Cannot write the workbook: ") + lxw_strerror(e));
  }

 private:
  lxw_error WriteCell(lxw_col_t col, const TField& f, const Variant& v) {
    switch (f.DataType()) {
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::LargeInt:
      case FieldType::Float:
      case FieldType::Currency:
      case FieldType::BCD: return worksheet_write_number(sheet_, row_, col, v.AsDouble(), nullptr);
      case FieldType::Boolean:
        return worksheet_write_boolean(sheet_, row_, col, v.AsBoolean(), nullptr);
      case FieldType::Time:
        // Excel keeps a time as a fraction of a day, so 06:00 is written as 0.25 and shown by the
        // time format.
        return worksheet_write_number(sheet_, row_, col, v.AsDateTime().TimePart(), time_);
      case FieldType::Date:
      case FieldType::DateTime: {
        // Excel counts a 29 February 1900 that never existed: 28 February 1900 is 60 as a
        // TDateTime but 59 in Excel, and from 61 on the two agree. Earlier values would show as
        // the wrong day.
        const double days = v.AsDateTime().Value();
        if (days < kFirstSharedDate)  // no date of Excel's calendar: the text of the date
          return worksheet_write_string(sheet_, row_, col, f.TextOf(v).c_str(), nullptr);
        return worksheet_write_number(sheet_, row_, col, days,
                                      f.DataType() == FieldType::Date ? date_ : dateTime_);
      }
      default:
        // Short text values are written directly; long ones and other types take the field's text
        // form and are cut.
        if (v.Type() == VarType::Text && v.AsText().size() <= kMaxCellText)
          return worksheet_write_string(sheet_, row_, col, v.AsString().c_str(), nullptr);
        return worksheet_write_string(sheet_, row_, col, CellText(f.TextOf(v)).c_str(), nullptr);
    }
  }

  // Starts the next worksheet and makes it current. The first has the plain name, the later ones a
  // number, as in "Datos" and "Datos (2)". The header takes row 0, so data starts at row 1.
  void NewSheet() {
    ++sheets_;
    const std::string name =
        sheets_ == 1 ? sheetName_ : sheetName_ + " (" + std::to_string(sheets_) + ")";
    sheet_ = workbook_add_worksheet(workbook_.get(), name.c_str());
    if (!sheet_) throw Error("Cannot add the worksheet \"" + name + "\"");
    for (lxw_col_t col = 0; col < fields_.size(); ++col) {
      const TField& f = *fields_[col];
      Check(worksheet_set_column(sheet_, col, col, f.DisplayWidth() + 1, nullptr));
      Check(worksheet_write_string(sheet_, 0, col, CellText(f.DisplayLabel()).c_str(), header_));
    }
    row_ = 1;
  }

  static void Check(lxw_error e) {
    if (e != LXW_NO_ERROR)
      throw Error(std::string("Cannot write the workbook: ") + lxw_strerror(e));
  }

  // A reference to the caller's vector, which must outlive the writer.
  const std::vector<const TField*>& fields_;
  // The library is given a pointer into this string. It is declared before workbook_, and so
  // destroyed after it, which keeps the pointer valid while the deleter closes the workbook.
  std::string tmpdir_;
  std::vector<Variant> values_;  // the row being written
  std::string sheetName_;
  lxw_row_t rowsPerSheet_;
  std::unique_ptr<lxw_workbook, WorkbookCloser> workbook_;
  lxw_format* header_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* dateTime_ = nullptr;
  lxw_format* time_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_row_t row_ = 0;
  int sheets_ = 0;
};

// A worksheet name from the dataset's: at most 31 characters (leaving room for a sheet number),
// none of []:*?/\ .
std::string SheetName(const std::string& dataSetName) {
  std::string name;
  // The apostrophe is dropped too, as Excel refuses it at either end of a sheet name.
  for (char c : dataSetName)
    if (std::string_view("[]:*?/\\'").find(c) == std::string_view::npos) name += c;
  // 24 characters leave 7 of the 31 for a suffix, enough for " (9999)".
  name = CharLeft(name, 24);
  return name.empty() ? "Datos" : name;
}

}  // namespace

std::filesystem::path DefaultXlsxPath(const std::string& programName, TDateTime now) {
  std::string name;
  // Blanks around the name are trimmed, while those inside become underscores: " Mi App " gives
  // "Mi_App".
  for (char c : Trim(programName)) name += (c == '/' || c == '\\' || c == ' ') ? '_' : c;
  if (name.empty() || name == "." || name == "..") name = "Quorix";
  const DateParts d = DecodeDate(now);
  const TimeParts t = DecodeTime(now);
  char text[32];
  std::snprintf(text, sizeof text, "_%04d%02d%02d_%02d%02d%02d.xlsx", d.year, d.month, d.day,
                t.hour, t.minute, t.second);
  return DocumentsDir() / (name + text);
}

FileRequest XlsxSaveRequest(const std::filesystem::path& proposed) {
  FileRequest request;
  request.filters = {{"Libro de Excel", "*.xlsx"}};
  request.defaultExtension = "xlsx";
  request.folder = proposed.parent_path();
  request.fileName = proposed.filename().string();
  return request;
}

ExportProgressText XlsxProgressText() {
  return {"Quorix HCM - Exportar Excel", "Exportando a Excel, espere por favor."};
}

bool ExportToXlsx(TDataSet& dataSet, const std::vector<const TField*>& fields,
                  const std::filesystem::path& file, IProgress* progress, int rowsPerSheet) {
  // The header takes one row of each sheet, so 2 is the least that leaves room for data.
  if (rowsPerSheet < 2 || rowsPerSheet > kXlsxRowsPerSheet)
    throw Error("A worksheet holds between 2 and 1048576 rows");
  ExportFile out(file);
  // Multiplied as doubles so that a large row count cannot overflow an int. 100,000 rows of 60
  // fields make 6 million cells and turn zip64 on.
  const bool large =
      static_cast<double>(dataSet.RowCount()) * static_cast<double>(fields.size()) > 5e6;
  // Declared after the ExportFile, so when the user stops, the workbook is closed before the
  // temporary file's owner is destroyed.
  XlsxWriter writer(out.TemporaryPath(), fields, SheetName(dataSet.Name()), large,
                    static_cast<lxw_row_t>(rowsPerSheet));
  if (!ForEachExportRow(dataSet, progress, XlsxProgressText(),
                        [&](int row) { writer.Row(dataSet, row); }))
    return false;
  writer.Close();
  out.Commit();
  return true;
}

}  // namespace quorix
