#pragma once
// Everything a dynamic report is run with: the window's rows as "QryDatos", the company row as
// "QryGnEmpre", the report variables and the server's date, and the report's own query objects.

#include <memory>
#include <string>
#include <vector>

#include "data/s_client_dataset.h"
#include "framework/report/dataset_report_source.h"
#include "framework/report/dynamic_report_sources.h"
#include "framework/report/hv_frx_dataset.h"
#include "framework/report/report_layout.h"

namespace quorix {

// The value of a report parameter's expression: its literals, variables and [Date] joined.
// Throws ReportTemplateError for other expressions and unknown variables.
std::string EvaluateReportExpression(const std::string& expression, const ReportContext& context);

class DynamicReportRun {
 public:
  // Opens the company source through the connection and reads the server's date. Throws Error
  // from the server.
  DynamicReportRun(SDCOMConnection& connection, const ReportSession& session, const TDataSet& rows);
  DynamicReportRun(const DynamicReportRun&) = delete;
  DynamicReportRun& operator=(const DynamicReportRun&) = delete;

  // Opens the report's query objects on the run's connection, their parameters matched with the
  // report's, and adds them to the sources under their names. Throws ReportTemplateError for a
  // query named like another source or a parameter expression that is not variables, [Date]
  // and literals, ConvertError for a date parameter that is none, the server's Error.
  void AttachQueries(const ReportTemplate& report);

  // The sources stay owned by this run, which must outlive every layout made with them.
  const ReportContext& Context() const { return context_; }

 private:
  SDCOMConnection& connection_;
  THvFrxDBComponents components_;
  std::vector<std::unique_ptr<THvFrxDataSet>> queries_;
  SClientDataSet company_{"QryGnEmpre"};
  DataSetReportSource rows_, companySource_;
  ReportContext context_;
};

}  // namespace quorix
