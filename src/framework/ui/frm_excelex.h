#pragma once
// TFrmExcelex: the export field chooser. "Datos Disponibles" and "Datos Seleccionados" with the
// four arrows between them, "&Aceptar" and "&Cerrar". ExcelexController decides; this window
// lays out and forwards.

#include <QDialog>
#include <string>

#include "framework/export/export_chooser.h"

class QPushButton;
class QToolButton;

namespace quorix {

class TDataSet;
class TQxListCodigo;

class TFrmExcelex : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmExcelex(const ExportServices& services, QWidget* parent = nullptr);

  // Fill the lists from the dataset for the spreadsheet / the desktop database, show the window
  // modally, and on "&Aceptar" export the chosen fields. False when closed or nothing was written.
  bool PStGn_CamposExp(TDataSet& FDataset, const std::string& pStTipoUsuario);
  bool AccessExport(TDataSet& FDataset, const std::string& pStTipoUsuario);

  // The lists filled and the caption set, without showing the window.
  void Fill(const TDataSet& dataSet, const std::string& userType, ExportTarget target);

  void SpdBttnAsociaUnoClick();
  void SpdBttnAsociaTodoClick();
  void SpdBttnDisponerUnoClick();
  void SpdBttnDisponerTodoClick();
  void LstCdgDatosDblClick() { SpdBttnAsociaUnoClick(); }
  void LstCdgSeleccionDblClick() { SpdBttnDisponerUnoClick(); }

  ExcelexController& Controller() { return controller_; }
  TQxListCodigo& LstCdgDatos() { return *available_; }
  TQxListCodigo& LstCdgSeleccion() { return *chosen_; }

 private:
  bool Run(TDataSet& dataSet, const std::string& userType, ExportTarget target);
  void ShowLists();

  const ExportServices& services_;
  ExcelexController controller_;
  TQxListCodigo *available_ = nullptr, *chosen_ = nullptr;
};

// The chooser of the maintenance windows: a TFrmExcelex over `parent` for every export.
class ExcelexChooser : public IExportChooser {
 public:
  ExcelexChooser(const ExportServices& services, QWidget* parent)
      : services_(services), parent_(parent) {}
  bool PStGn_CamposExp(TDataSet& dataSet, const std::string& pStTipoUsuario) override;
  bool AccessExport(TDataSet& dataSet, const std::string& pStTipoUsuario) override;

 private:
  const ExportServices& services_;
  QWidget* parent_;
};

}  // namespace quorix
