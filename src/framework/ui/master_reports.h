#pragma once
// The dynamic reports of a master form: the toolbar button "Reportes Dinámicos" and the tools
// menu's "&Reportes" submenu ("&Insertar", "&Eliminar", "E&ditar" and one item per saved report),
// the submenu rebuilt after a save, an edit or a delete, and "Generar Reportes" of "&Archivo",
// which opens the report manager of the helper library QOpManRepo. The window's own printing
// ("Presentacion Preliminar", "Preparar Página ...", "Imprimir ..." and the toolbar's
// "Imprimir Reporte" and "Presentación Preliminar") is a list report of its current rows on the
// report engine: previewed, set up on the window's printer, printed (to paper or to a PDF file).
//
// It attaches itself to the form's controls by their names; the form owns it (Qt parent). What
// its actions throw goes to the application's handler.

#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "framework/report/report_template.h"

class QPrinter;

namespace quorix {

class DynamicReportPaper;
class ReportLayout;
class TfrmFormaMaestro;

inline constexpr const char* kNoLibreriaReportes =
    "No se ha sido posible cargar la librería de Reportes: QOpManRepo.dll.";

class MasterReports : public QObject {
  Q_OBJECT

 public:
  explicit MasterReports(TfrmFormaMaestro& form);
  ~MasterReports() override;

  // "Reportes Dinámicos" and "&Insertar": the report window on the main dataset (modal).
  void SpdBttnReportesClick();
  // A saved report's item: the report of the caption's number run on the window's rows.
  void ClickReporteDinamico(const std::string& caption);
  // "E&ditar" and "&Eliminar" of the submenu (modal windows).
  void EditarReporteDinamicos1Click();
  void EliminarReportesDinamicos1Click();
  // The submenu's items of saved reports read again from the database.
  void RebuildReportsMenu();
  // "Generar Reportes": hands the form's session to QOpManRepo and calls its MostrarPantalla.
  // Throws Error(kNoLibreriaReportes) when the library cannot be loaded.
  void GenerarReportes1Click();

  // ---- the list report of the window's current rows
  // "Presentacion Preliminar" / "Presentación Preliminar": its print preview (modal).
  void spbPreviewClick();
  // "Preparar Página ...": the paper, orientation and margins of the list report, which is laid
  // out on that sheet from then on (whatever the printer: a PDF file too).
  void PrepararPaginaClick();
  // "Imprimir ..." / "Imprimir Reporte": the print dialog on the window's printer, then the
  // report on it (a PDF file when the printer prints to one).
  void ImprimirClick();
  QPrinter& Printer();
  // The list report being previewed or printed, nullptr otherwise.
  const ReportLayout* ListReportLayout() const;

 private:
  // The list report of the window's rows laid out; nothing before the first showing.
  std::unique_ptr<DynamicReportPaper> MakeListReport() const;

  TfrmFormaMaestro& form_;
  std::unique_ptr<QPrinter> printer_;
  std::optional<ReportPage> paper_;  // the sheet of the page setup
  const DynamicReportPaper* shown_ = nullptr;
};

}  // namespace quorix
