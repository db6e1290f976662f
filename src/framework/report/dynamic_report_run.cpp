#include "framework/report/dynamic_report_run.h"

#include "data/dcom_connection.h"

namespace quorix {

DynamicReportRun::DynamicReportRun(SDCOMConnection& connection, const ReportSession& session,
                                   const TDataSet& rows)
    : rows_(rows), companySource_(company_) {
  AbrirEmpresaReporte(company_, connection, session.company);
  std::vector<Variant> none;
  const TDateTime now = connection.AppServer().CallMethod("BuscarFechaServidor", none).AsDateTime();
  context_.sources["QryDatos"] = &rows_;
  context_.sources["QryGnEmpre"] = &companySource_;
  context_.variables = ReportVariables(session);
  context_.date = ReportDateText(session, now);
}

}  // namespace quorix
