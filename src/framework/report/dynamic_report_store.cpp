/*
 * Keeps a program's saved reports as numbered rows, through one client dataset that reading,
 * saving and deleting share. Read reloads that dataset for one program, and GuardarReporte and
 * EliminarReportes call it first so that they work on that program's rows. ReadEveryProgram asks
 * the server directly and leaves the dataset as it was.
 */
#include "framework/report/dynamic_report_store.h"

#include <algorithm>
#include <cstdint>

#include "data/dcom_connection.h"
#include "framework/logic/numbered_rows.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/variant.h"

namespace quorix {

namespace {

constexpr NumberedColumns kReportColumns{"FOR_DREP", "RMT_DREP"};

}  // namespace

std::optional<std::string> PlantillaOf(const Variant& repPlan) {
  if (repPlan.IsEmptyOrNull()) return std::nullopt;
  // GuardarReporte writes the document as a blob, whose bytes are copied back unchanged here; a
  // value of another type is read as text.
  if (repPlan.Type() == VarType::Blob)
    return std::string(repPlan.AsBlob().bytes.begin(), repPlan.AsBlob().bytes.end());
  return repPlan.AsString();
}

// The search starts at the count plus one and goes upward, so a lower gap is not filled: {1, 2}
// gives 3, {1, 3} starts at the used 3 and gives 4, an empty list gives 1.
int ProposedToolNumber(const std::vector<int>& numbers) {
  int n = static_cast<int>(numbers.size()) + 1;
  while (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) ++n;
  return n;
}

std::string ProposedReportName(const std::vector<int>& numbers) {
  return kNombreReporteDinamico + std::to_string(ProposedToolNumber(numbers));
}

std::string ReportMenuCaption(int number, const std::string& name) {
  return "&" + std::to_string(number) + " " + name;
}

// Reverses ReportMenuCaption: "&12 Ventas 2" is cut at the first blank to "&12" and gives 12. A
// caption without a blank is taken whole.
std::optional<int> ReportNumberOfCaption(const std::string& caption) {
  std::string head = caption.substr(0, caption.find(' '));
  head.erase(std::remove(head.begin(), head.end(), '&'), head.end());
  int64_t number = 0;
  // The range is checked on the 64-bit value before the cast, so 2147483648 gives nothing instead
  // of a wrong int.
  if (head.empty() || !TryStrToInt64(head, number) || number < 0 || number > INT32_MAX)
    return std::nullopt;
  return static_cast<int>(number);
}

DynamicReportStore::DynamicReportStore(SDCOMConnection& connection) : connection_(connection) {
  reports_.SetRemoteServer(&connection_);
  reports_.ProviderName = "DtsPTemporal";
  reports_.SMainTable = "GN_DREPO";
  reports_.AutoApply = false;
  reports_.OnReconcileError = &SClientDataSet::QuorixReconcileError;
}

std::vector<SavedDynamicReport> DynamicReportStore::Read(const std::string& program) {
  reports_.Close();
  reports_.SetCommandText(kSelectReportesDinamicos);
  // FORDREP belongs to the statement, so it is set after the command text and before Open sends
  // the query.
  reports_.Params().ParamByName("FORDREP").SetValue(Variant(program));
  reports_.Open();
  std::vector<SavedDynamicReport> out;
  for (reports_.First(); !reports_.Eof(); reports_.Next()) {
    SavedDynamicReport r;
    r.number = reports_.FieldByName("RMT_DREP").AsInteger();
    r.name = reports_.FieldByName("NOM_DREP").AsString();
    r.plantilla = PlantillaOf(reports_.FieldByName("REP_PLAN").Value());
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<ProgramReport> DynamicReportStore::ReadEveryProgram() {
  const DataPacket p =
      connection_.AppServer().GetRecords("DtsPTemporal", kSelectTodosReportesDinamicos, {});
  std::vector<ProgramReport> out;
  // Columns are taken by position: the indexes 0, 1 and 2 rely on the column order in
  // kSelectTodosReportesDinamicos.
  for (const auto& row : p.rows)
    out.push_back({row[0].AsString(), row[1].AsInteger(), row[2].AsString()});
  return out;
}

int DynamicReportStore::MaximoForma(const std::string& program) {
  return NextRowNumber(connection_, kMaximoReporteDinamico, "FORDREP", program);
}

int DynamicReportStore::GuardarReporte(const std::string& program, const std::string& user,
                                       const std::string& name, const std::string& plantilla) {
  try {
    const int number = MaximoForma(program);
    Read(program);
    AppendNumberedRow(
        reports_, connection_, kReportColumns, program, number, user, [&](TDataSet& row) {
          row.FieldByName("NOM_DREP").SetValue(Variant(name));
          row.FieldByName("RUT_DREP").SetValue(Variant(kRutaPlantillaDinamica));
          row.FieldByName("REP_PLAN").SetValue(Variant(Blob{{plantilla.begin(), plantilla.end()}}));
        });
    return number;
  } catch (const SilentAbort&) {
    // Handled apart from the other exceptions so that a silent abort reaches the caller as it is,
    // not turned into an Error with a message.
    throw;  // the guard has cancelled what was pending
  } catch (const std::exception& e) {
    throw Error(std::string("Error al guardar el Reporte Dinámico: ") + FailureText(e));
  }
}

int DynamicReportStore::EliminarReportes(const std::string& program,
                                         const std::vector<int>& numbers) {
  // Numbers are counted separately for each program, so the same number can exist under several;
  // loading this program's rows first keeps the deletion to its own reports.
  Read(program);
  return DeleteNumberedRows(reports_, kReportColumns, numbers);
}

}  // namespace quorix
