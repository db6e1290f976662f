#pragma once
// "Editar Reportes Dinámicos": the program's report names, the "Nuevo Nombre Reporte" box,
// "&Diseño", "&Aceptar" and "&Cancelar". DynamicReportEditor decides; this window lays out
// and forwards.

#include <QDialog>

#include "framework/report/dynamic_report_editor.h"
#include "framework/report/dynamic_report_sources.h"

class QListWidget;
class QLineEdit;
class QPushButton;

namespace quorix {

class TFrmEditarDRepo : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmEditarDRepo(IPrompt& prompt, QWidget* parent = nullptr);

  // Reads the program's reports and shows the window (modal); true when it closed with OK. The
  // designer previews on `pCds` ("QryDatos") and the company's source.
  bool EditarReporteDinamico(SDCOMConnection& pDCServidor, TDataSet& pCds,
                             const std::string& pStTituloForma, const std::string& pNombreForma,
                             const std::string& pStCodiUsua, const std::string& pStNombProg,
                             int pSmCodiEmpr);
  // The reading step of EditarReporteDinamico without the modal loop.
  void Cargar(SDCOMConnection& connection, const std::string& formTitle, const std::string& user,
              const std::string& program);
  // The data the designer previews on: the main dataset as "QryDatos" and the company.
  void BindData(TDataSet& rows, int company);

  DynamicReportEditor& Editor() { return editor_; }
  QListWidget& Names() { return *names_; }
  QLineEdit& NameBox() { return *name_; }
  QPushButton& DesignButton() { return *design_; }
  void Aceptar();
  void Cancelar();
  void Diseno();

 private:
  void Fill();
  void ShowCurrent();
  void ApplyName();

  IPrompt& prompt_;
  DynamicReportEditor editor_;
  SDCOMConnection* connection_ = nullptr;
  TDataSet* rows_ = nullptr;
  ReportSession session_;
  QListWidget* names_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* design_ = nullptr;
};

}  // namespace quorix
