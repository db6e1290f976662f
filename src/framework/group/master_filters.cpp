/*
 * Turns a saved filter file or a pair of audit dates into a new main statement and reopens the
 * main dataset with it. Both paths validate their input first and touch the dataset only
 * afterwards, so a refused file or date leaves the current rows showing. They then follow one
 * order: close, set the statement, let the query button order the rows for it, open. The date
 * format of the query button governs typed dates, the accepted keys and the text of today's date.
 */
#include "framework/group/master_filters.h"

#include "components/qbe/qbe_date_format.h"
#include "components/qbe/saved_queries.h"
#include "data/field.h"
#include "framework/group/filter_statements.h"
#include "framework/master/master_controller.h"
#include "platform/file_io.h"
#include "platform/format_date.h"
#include "platform/text.h"
#include "session/application.h"

namespace quorix {

namespace {

// A saved filter is a small ini file; a bigger one is no filter.
constexpr uintmax_t kMaxFilterFileSize = 256 * 1024;

// A saved filter is checked against these names and types. Only data fields count, since a
// condition needs a real column; when the dataset has none, its field definitions serve instead.
std::vector<FilterField> FieldsOf(const TDataSet& ds) {
  std::vector<FilterField> out;
  for (int i = 0; i < ds.FieldCount(); ++i)
    if (ds.Fields(i).IsDataField())
      out.push_back({ds.Fields(i).FieldName(), ds.Fields(i).DataType()});
  if (out.empty())
    for (const FieldDef& d : ds.FieldDefs()) out.push_back({d.name, d.type});
  return out;
}

}  // namespace

MasterFilters::MasterFilters(MasterController& master, SClientDataSet& main, TQSDBQbe& qbe,
                             TApplication& app, IPrompt& prompt, const IClock& clock,
                             GroupSession session)
    : master_(master),
      main_(main),
      qbe_(qbe),
      app_(app),
      prompt_(prompt),
      clock_(clock),
      session_(std::move(session)) {}

// Without a form class name on the query button, the folder name is "T" plus the window's name:
// "Clientes" gives "TClientes".
std::filesystem::path MasterFilters::FilterFolder() const {
  return SavedQueryFolder::ForForm(qbe_.FormClassName.empty() ? "T" + session_.formName
                                                              : qbe_.FormClassName);
}

std::vector<std::string> MasterFilters::TBtnFiltroClick() const {
  return SavedQueryFolder(FilterFolder()).Names();
}

void MasterFilters::MyPopupHandler(const std::string& caption) {
  std::string name;
  // Menu captions may carry "&" as the shortcut mark, which is no part of the file name:
  // "&Activos" opens Activos.qqb.
  for (char c : caption)
    if (c != '&') name += c;
  // Must come before the name is joined to the folder, as it becomes part of a path.
  if (!IsPlainQueryName(name)) throw Error("Filtro no válido: " + name);
  const std::filesystem::path file = FilterFolder() / (name + ".qqb");
  std::error_code ec;
  // The size is asked before reading, so an oversized file is never loaded; exactly 256 KB still
  // passes. A missing file already fails here through the error code.
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) throw Error("No se pudo leer el filtro " + file.string() + ": " + ec.message());
  if (size > kMaxFilterFileSize)
    throw Error("El filtro " + file.string() + " es demasiado grande para ser un filtro");
  const std::optional<std::string> text = ReadFileIfExists(file);
  if (!text) throw Error("No se pudo leer el filtro " + file.string());

  const std::string alias = master_.MainAlias();
  const SavedFilter filter =
      ReadSavedFilter(ReadSavedQuery(*text), FieldsOf(main_), alias, qbe_.FormatoFecha);
  if (!filter.refused.empty()) {
    std::string message = "El filtro " + file.string() + " tiene entradas no válidas:";
    for (const RefusedFilterEntry& r : filter.refused)
      message += "\n[" + r.section + "] " + r.key + ": " + r.reason;
    message += "\n\n¿Desea aplicar las demás condiciones?";
    // Answering no returns before the dataset is closed, so the present rows stay.
    if (!prompt_.AskYesNo(message, session_.title)) return;
  }
  const int company = app_.Tag();
  const std::string statement = SavedFilterStatement(
      FilterBaseStatement(master_.FilterBase(), alias, company), filter, alias, company);
  main_.Close();
  main_.SetCommandText(statement);
  qbe_.OrderRowsFor(statement);
  main_.Open();
}

// The first character of the format that is no letter: "dd-mm-yyyy" gives "-", while "yyyymmdd"
// has none and falls back to "/".
char MasterFilters::DateSeparator() const {
  for (char c : qbe_.FormatoFecha)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return c;
  return '/';
}

bool MasterFilters::EdtFecFiltKeyPress(char key) const {
  return (key >= '0' && key <= '9') || key == DateSeparator() || key == 7 || key == 8 || key == 9 ||
         key == 13;
}

std::string MasterFilters::Today() const {
  return FormatDateTime(qbe_.FormatoFecha, TDateTime(clock_.Now().DatePart()));
}

bool MasterFilters::IsFilterDate(const std::string& text) const {
  TDateTime date;
  return ParseQbeDate(Trim(text), qbe_.FormatoFecha, date);
}

void MasterFilters::SpFecFiltrClick(const std::string& start, const std::string& end) {
  TDateTime from, to;
  if (!ParseQbeDate(Trim(start), qbe_.FormatoFecha, from))
    throw DateFilterError(0, kDateFormatMessage);
  if (!ParseQbeDate(Trim(end), qbe_.FormatoFecha, to)) throw DateFilterError(1, kDateFormatMessage);
  // Any time of day is dropped, so the range compares whole days and the same day twice is a valid
  // range.
  from = TDateTime(from.DatePart());
  to = TDateTime(to.DatePart());
  if (to < from) throw DateFilterError(1, kDateRangeMessage);

  const std::string alias = master_.MainAlias();
  const FilterBase base = FilterBaseStatement(master_.FilterBase(), alias, app_.Tag());
  // Taken before the statement is replaced, because the params belong to the old statement.
  const std::vector<ParamValue> saved = SaveParams(main_.Params());
  main_.Close();
  main_.SetCommandText(AuditDateStatement(base, alias));
  qbe_.OrderRowsFor(main_.CommandText());
  // Must precede the three audit params. When this filter is applied twice, the saved params
  // include the previous dates, which would otherwise overwrite the new ones.
  RestoreParams(main_.Params(), saved);
  main_.Params().ParamByName(kAuditStartParam).SetAsDateTime(from);
  // The bound is midnight after the last day: an end of 2024/03/05 sends 2024/03/06 00:00, so a
  // row stamped 23:59 on the 5th is still included.
  main_.Params().ParamByName(kAuditEndParam).SetAsDateTime(to + 1);
  main_.Params().ParamByName(kAuditCompanyParam).SetAsSmallInt(static_cast<int16_t>(app_.Tag()));
  main_.Open();
}

}  // namespace quorix
