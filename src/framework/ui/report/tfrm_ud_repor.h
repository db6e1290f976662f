#pragma once
// The dynamic report window: "Campos Disponibles" and "Campos Seleccionados" with the four
// arrows, the report's name, and "&Generar", "&Preview", "&Diseño", "&Guardar" and "&Salir".
// DynamicReportController decides; this window lays out and forwards.

#include <QDialog>

#include "framework/report/dynamic_report_controller.h"

class QListWidget;
class QLineEdit;
class QPushButton;

namespace quorix {

class TFrmUDRepor : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmUDRepor(IPrompt& prompt, QWidget* parent = nullptr);

  void IniciarReporteDinamico(SDCOMConnection& pDCServidor, int pSmCodiEmpr, TDataSet& pQr,
                              bool pBoUsuaAudi, const std::string& pStTituloForma,
                              const std::string& pNombreForma, const std::string& pStCodiUsua,
                              const std::string& pStNombProg);
  void CargarCampos(TDataSet& pDataset);
  // Runs saved report number pInRmt of the program on the window's rows: prepared and previewed.
  // A report whose template is Null does nothing. False when nothing was shown.
  bool AbrirReporteDinamico(int pInRmt);

  DynamicReportController& Controller() { return controller_; }
  QListWidget& Available() { return *available_; }
  QListWidget& Chosen() { return *chosen_; }
  QLineEdit& NameBox() { return *name_; }
  QPushButton& Button(const char* objectName);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowLists();
  void ShowButtons();
  void Generar();
  void Preview();
  void Diseno();
  void Guardar();
  template <typename Action>
  void Guarded(Action action);

  IPrompt& prompt_;
  DynamicReportController controller_;
  SDCOMConnection* connection_ = nullptr;
  TDataSet* rows_ = nullptr;
  QListWidget *available_ = nullptr, *chosen_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton *preview_ = nullptr, *design_ = nullptr, *save_ = nullptr;
};

}  // namespace quorix
