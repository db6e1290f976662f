/*
 * Loads one saved dynamic report and makes it ready to lay out. The constructor first finds the
 * stored template by number, so a missing report throws before the window's dataset is prepared or
 * opened. It then opens the rows for the company and gives them, the session and the template's
 * queries to a DynamicReportRun.
 */
#include "framework/report/saved_report_run.h"

#include "framework/logic/window_definitions.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/report/template_json.h"
#include "platform/error.h"

namespace quorix {

const WindowDefinition& WindowOfProgram(const std::string& program) {
  const WindowDefinition* window = FindWindowDefinition(program);
  if (!window) throw Error("El programa " + program + " no tiene una ventana de mantenimiento.");
  return *window;
}

SavedReportRun::SavedReportRun(SDCOMConnection& connection, const WindowDefinition& window,
                               int company, const std::string& user, int number)
    : rows_(window.dataset) {
  DynamicReportStore store(connection);
  bool found = false;
  for (const SavedDynamicReport& r : store.Read(window.name)) {
    if (r.number != number || !r.plantilla) continue;
    template_ = TemplateFromJson(*r.plantilla);
    found = true;
    break;
  }
  if (!found)
    throw Error("No existe el reporte dinámico " + std::to_string(number) + " de " + window.name +
                ".");
  rows_.SetRemoteServer(&connection);
  PrepareWindowDataset(window, rows_, [company] { return company; });
  rows_.Open();
  ReportSession session;
  session.user = user;
  session.program = window.name;
  session.formTitle = window.title;
  session.company = company;
  // Since run_ is declared after rows_ and template_, it is destroyed before them and may refer to
  // rows_ throughout its life.
  run_ = std::make_unique<DynamicReportRun>(connection, session, rows_);
  run_->AttachQueries(template_);
}

}  // namespace quorix
