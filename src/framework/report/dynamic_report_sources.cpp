/*
 * Supplies the fixed inputs of a dynamic report: the company row, the named variables and the date
 * text. The last two are computed from the session alone, plus a time given by the caller.
 */
#include "framework/report/dynamic_report_sources.h"

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "platform/format_date.h"

namespace quorix {

void AbrirEmpresaReporte(SClientDataSet& qryGnEmpre, SDCOMConnection& connection, int company) {
  qryGnEmpre.Close();
  qryGnEmpre.SetRemoteServer(&connection);
  qryGnEmpre.ProviderName = "DtsPTemporal";
  // Company 0 means none was given: the default query runs and no parameter is set.
  if (company == 0) {
    qryGnEmpre.SetCommandText(kEmpresaPorDefecto);
  } else {
    qryGnEmpre.SetCommandText(kEmpresaReporte);
    qryGnEmpre.Params().ParamByName("PSM_COD_EMPR").SetAsInteger(company);
  }
  qryGnEmpre.Open();
}

std::map<std::string, std::string> ReportVariables(const ReportSession& session) {
  // Company 7 and form title "Ventas" give gSmCodEmpr "7" and gStTitulo "Reporte Dinámico Ventas".
  return {{"gStCodUsua", session.user},
          {"gStDateFormat", session.dateFormat},
          {"gStNomProg", session.program},
          {"gSmCodEmpr", std::to_string(session.company)},
          {"gStTitulo", "Reporte Dinámico " + session.formTitle},
          {"gStDefinicion", ""}};
}

std::string ReportDateText(const ReportSession& session, TDateTime now) {
  return FormatDateTime(session.dateFormat, now);
}

}  // namespace quorix
