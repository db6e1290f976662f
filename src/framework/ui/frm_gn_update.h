#pragma once
// TFrmGnUpdate: the group update dialog. The updatable fields of the main dataset in a grid
// (label, name, type letter and an empty value column), a search box over the labels, and "Si"
// and "No". It draws and forwards; GnUpdateController decides.

#include <QDialog>
#include <string>

#include "framework/group/gn_update.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorix {

class IPrompt;

class TFrmGnUpdate : public QDialog, public IGnUpdateDialog {
  Q_OBJECT

 public:
  // `prompt` shows the dialog's messages; it must outlive the dialog.
  explicit TFrmGnUpdate(IPrompt& prompt, QWidget* parent = nullptr);

  // Fills the grid from the controller and shows the dialog modally; true for "yes".
  bool Execute(GnUpdateController& controller) override;
  // Fills the grid from the controller (Execute does it first).
  void Fill(GnUpdateController& controller);

  // "Si": the grid's texts go to the controller; its refusal is shown and the dialog stays open.
  void SpeedButton1Click();
  // "No": the dialog closes with "cancel".
  void SpeedButton2Click();

  QTableWidget* StrngGrdUpdate() const { return grid_; }
  QLineEdit* EdtCampos() const { return search_; }

 private:
  void EdtCamposChange();
  // The label and value cells into the controller.
  void ReadBack();

  IPrompt& prompt_;
  GnUpdateController* controller_ = nullptr;
  QTableWidget* grid_;
  QLineEdit* search_;
  QLabel* image_;
  QLabel* label_;
  QPushButton* yes_;
  QPushButton* no_;
};

}  // namespace quorix
