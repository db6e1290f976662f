#pragma once
// A saved dynamic report of a maintenance window run without the window: the window's main
// dataset opened on its current rows in a company, the report of that number read from the
// window's program, and everything the layout needs (the company source, the variables, the
// server's date). The report manager and `qz report` run reports this way.

#include <memory>
#include <string>

#include "data/s_client_dataset.h"
#include "framework/report/dynamic_report_run.h"
#include "framework/report/report_template.h"

namespace quorix {

struct WindowDefinition;

// The maintenance window whose program is `program` (a window's program is its name). Throws
// Error "El programa <program> no tiene una ventana de mantenimiento." when none is.
const WindowDefinition& WindowOfProgram(const std::string& program);

class SavedReportRun {
 public:
  // Throws Error "No existe el reporte dinámico <number> de <window>." (also for a report whose
  // template is Null: there is nothing to run), ReportTemplateError for a stored template that
  // cannot be read, and Error from the server.
  SavedReportRun(SDCOMConnection& connection, const WindowDefinition& window, int company,
                 const std::string& user, int number);
  SavedReportRun(const SavedReportRun&) = delete;
  SavedReportRun& operator=(const SavedReportRun&) = delete;

  const ReportTemplate& Template() const { return template_; }
  // The sources belong to this run, which must outlive every layout made with them.
  const ReportContext& Context() const { return run_->Context(); }
  const SClientDataSet& Rows() const { return rows_; }

 private:
  SClientDataSet rows_;
  ReportTemplate template_;
  std::unique_ptr<DynamicReportRun> run_;
};

}  // namespace quorix
