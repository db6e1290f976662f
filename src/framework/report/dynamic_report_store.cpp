#include "framework/report/dynamic_report_store.h"

#include <algorithm>
#include <cstdint>

#include "data/dcom_connection.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/variant.h"

namespace quorix {

std::optional<std::string> PlantillaOf(const Variant& repPlan) {
  if (repPlan.IsEmptyOrNull()) return std::nullopt;
  if (repPlan.Type() == VarType::Blob)
    return std::string(repPlan.AsBlob().bytes.begin(), repPlan.AsBlob().bytes.end());
  return repPlan.AsString();
}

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

std::optional<int> ReportNumberOfCaption(const std::string& caption) {
  std::string head = caption.substr(0, caption.find(' '));
  head.erase(std::remove(head.begin(), head.end(), '&'), head.end());
  int64_t number = 0;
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
  for (const auto& row : p.rows)
    out.push_back({row[0].AsString(), row[1].AsInteger(), row[2].AsString()});
  return out;
}

int DynamicReportStore::MaximoForma(const std::string& program) {
  const DataPacket p = connection_.AppServer().GetRecords(
      "DtsPTemporal", kMaximoReporteDinamico, {{"FORDREP", FieldType::String, Variant(program)}});
  if (p.rows.empty() || p.rows[0].empty() || p.rows[0][0].IsNull()) return 1;
  return p.rows[0][0].AsInteger() + 1;
}

int DynamicReportStore::GuardarReporte(const std::string& program, const std::string& user,
                                       const std::string& name, const std::string& plantilla) {
  try {
    const int number = MaximoForma(program);
    std::vector<Variant> none;
    const Variant now = connection_.AppServer().CallMethod("BuscarFechaServidor", none);
    Read(program);
    reports_.Append();
    reports_.FieldByName("ACT_USUA").SetValue(Variant(user));
    reports_.FieldByName("ACT_HORA").SetValue(now);
    reports_.FieldByName("ACT_ESTA").SetValue(Variant("A"));
    reports_.FieldByName("FOR_DREP").SetValue(Variant(program));
    reports_.FieldByName("RMT_DREP").SetValue(Variant(number));
    reports_.FieldByName("NOM_DREP").SetValue(Variant(name));
    reports_.FieldByName("RUT_DREP").SetValue(Variant(kRutaPlantillaDinamica));
    reports_.FieldByName("REP_PLAN").SetValue(Variant(Blob{{plantilla.begin(), plantilla.end()}}));
    reports_.Post();
    reports_.ApplyUpdates(0);
    return number;
  } catch (const SilentAbort&) {
    reports_.CancelUpdates();
    throw;
  } catch (const std::exception& e) {
    reports_.CancelUpdates();
    throw Error(std::string("Error al guardar el Reporte Dinámico: ") + FailureText(e));
  }
}

int DynamicReportStore::EliminarReportes(const std::string& program,
                                         const std::vector<int>& numbers) {
  Read(program);
  int deleted = 0;
  try {
    reports_.First();
    while (!reports_.Eof()) {
      const int number = reports_.FieldByName("RMT_DREP").AsInteger();
      if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) {
        reports_.Delete();
        ++deleted;
      } else {
        reports_.Next();
      }
    }
    if (deleted > 0) reports_.ApplyUpdates(0);
  } catch (...) {
    reports_.CancelUpdates();
    throw;
  }
  return deleted;
}

}  // namespace quorix
