#pragma once
// TDlgInputSelect: the modal dialog, built at run time, in which the user chooses one of several
// options: a radio group "rdgTipSele" beside the buttons "btnOk" and "btnCancel". Its sizes follow
// the texts, measured with the dialog's font.

#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace quorix {

class TDlgInputSelect : public QDialog {
  Q_OBJECT
 public:
  // Lays the dialog out for the options; `defaultIndex` outside them selects nothing; a blank
  // group caption keeps "Seleccione una opción".
  TDlgInputSelect(QWidget* owner, const std::string& caption,
                  const std::vector<std::string>& options, int defaultIndex,
                  const std::string& groupCaption);

  QGroupBox* Group() const { return group_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // The selected option, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The index chosen once the dialog closed with OK, else -1.
  int Result() const { return result() == QDialog::Accepted ? ItemIndex() : -1; }

 private:
  QGroupBox* group_;
  QButtonGroup* buttons_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// Shows the dialog modally, centred on the owner, and returns the chosen index or -1.
int InputOptionSelect(QWidget* owner, const std::string& caption,
                      const std::vector<std::string>& options, int defaultIndex,
                      const std::string& groupCaption);

}  // namespace quorix
