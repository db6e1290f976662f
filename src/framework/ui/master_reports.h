#pragma once
// The dynamic reports of a master form: the toolbar button "Reportes Dinámicos" and the tools
// menu's "&Reportes" submenu ("&Insertar", "&Eliminar", "E&ditar" and one item per saved report),
// the submenu rebuilt after a save, an edit or a delete, and "Generar Reportes" of "&Archivo",
// which opens the report manager of the helper library QOpManRepo.
//
// It attaches itself to the form's controls by their names; the form owns it (Qt parent). What
// its actions throw goes to the application's handler.

#include <QObject>
#include <string>

namespace quorix {

class TfrmFormaMaestro;

inline constexpr const char* kNoLibreriaReportes =
    "No se ha sido posible cargar la librería de Reportes: QOpManRepo.dll.";

class MasterReports : public QObject {
  Q_OBJECT

 public:
  explicit MasterReports(TfrmFormaMaestro& form);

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

 private:
  TfrmFormaMaestro& form_;
};

}  // namespace quorix
