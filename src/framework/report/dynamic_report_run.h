#pragma once
// Everything a dynamic report is run with: the window's rows as "QryDatos", the company row as
// "QryGnEmpre", the report variables and the server's date.

#include "data/s_client_dataset.h"
#include "framework/report/dataset_report_source.h"
#include "framework/report/dynamic_report_sources.h"
#include "framework/report/report_layout.h"

namespace quorix {

class DynamicReportRun {
 public:
  // Opens the company source through the connection and reads the server's date. Throws Error
  // from the server.
  DynamicReportRun(SDCOMConnection& connection, const ReportSession& session, const TDataSet& rows);
  DynamicReportRun(const DynamicReportRun&) = delete;
  DynamicReportRun& operator=(const DynamicReportRun&) = delete;

  // The sources stay owned by this run, which must outlive every layout made with them.
  const ReportContext& Context() const { return context_; }

 private:
  SClientDataSet company_{"QryGnEmpre"};
  DataSetReportSource rows_, companySource_;
  ReportContext context_;
};

}  // namespace quorix
