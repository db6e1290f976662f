#pragma once
// What the dynamic report window decides: the fields offered and chosen, the generated report,
// the proposed name, saving with its question, and opening a saved report. The window lays out
// the lists and buttons and forwards to it.
//
// While it is bound to a main dataset, the dataset's controls stay frozen and its cursor is on
// the first row; its position and controls are restored when the controller goes away.

#include <memory>
#include <optional>
#include <string>

#include "data/dataset.h"
#include "framework/report/dynamic_report_sources.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/report/field_chooser.h"
#include "framework/report/report_template.h"
#include "platform/prompt.h"

namespace quorix {

inline constexpr const char* kPreguntaGuardarReporte = "Desea Guardar Este Diseño de Reporte?";

class DynamicReportController {
 public:
  explicit DynamicReportController(IPrompt& prompt);
  ~DynamicReportController();
  DynamicReportController(const DynamicReportController&) = delete;
  DynamicReportController& operator=(const DynamicReportController&) = delete;

  // Binds the window: the connection, the company, the main dataset (frozen and moved to its
  // first row), the auditor switch, the form's title and name, the user and the program.
  void IniciarReporteDinamico(SDCOMConnection& pDCServidor, int pSmCodiEmpr, TDataSet& pQr,
                              bool pBoUsuaAudi, const std::string& pStTituloForma,
                              const std::string& pNombreForma, const std::string& pStCodiUsua,
                              const std::string& pStNombProg);
  // Offers every visible field of the dataset but "CAS_CONT" and, unless the user is an
  // auditor, "COD_EMPR", "ACT_USUA", "ACT_HORA" and "ACT_ESTA"; nothing is chosen.
  void CargarCampos(const TDataSet& pDataset);

  std::string Caption() const { return "Quorix - " + session_.formTitle; }
  const ReportSession& Session() const { return session_; }
  FieldChooser& Fields() { return fields_; }
  // The name proposed for a new report (reads the program's reports). Throws Error.
  std::string ProposedName();

  // "&Generar": refuses no fields or more than 13 with its message; otherwise lays out the
  // working report and enables preview, design and save. True when generated.
  bool Generar();
  bool Generated() const { return generated_; }
  const ReportTemplate& WorkingReport() const { return working_; }
  // The designer's result replaces the working report.
  void SetWorkingReport(ReportTemplate report) { working_ = std::move(report); }

  // "&Guardar": after the question, saves the working report under the name as the program's
  // next number, empties the chosen list and disables the three buttons. True when saved.
  // Throws Error("Error al guardar el Reporte Dinámico: ...").
  bool GuardarReporte(const std::string& name);
  bool ReportCreated() const { return created_; }

  // The saved report of that number: its template, or nothing when the program has no such
  // report or its template is Null. Throws ReportTemplateError for a stored template that
  // cannot be read, Error from the server.
  std::optional<ReportTemplate> AbrirReporteDinamico(int pInRmt);

 private:
  struct DatasetHold;
  DynamicReportStore& Store();

  IPrompt& prompt_;
  SDCOMConnection* connection_ = nullptr;
  std::unique_ptr<DynamicReportStore> store_;
  std::unique_ptr<DatasetHold> hold_;
  ReportSession session_;
  std::string formName_;
  bool auditor_ = false;
  FieldChooser fields_;
  ReportTemplate working_;
  bool generated_ = false, created_ = false;
};

}  // namespace quorix
