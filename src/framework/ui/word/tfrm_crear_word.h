#pragma once
// The mail-merge window: "Campos Disponibles" and "Campos Seleccionados" with their four buttons,
// the name, the data file's and the template's folder and file name, and "&Generar",
// "&Plantilla", "&Guardar" and "&Salir". WordMergeController decides; this window lays out and
// forwards.

#include <QDialog>

#include "framework/word/word_merge_controller.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorix {

class IFileDialog;

class TFrmCrearWord : public QDialog {
  Q_OBJECT

 public:
  TFrmCrearWord(IPrompt& prompt, IProgress& progress, IShell& shell, IFileDialog& folders,
                QWidget* parent = nullptr);

  WordMergeController& Controller() { return controller_; }
  // Fills the folder labels and the proposed name and file names (done when first shown).
  void Proponer();

  QListWidget& Available() { return *available_; }
  QListWidget& Chosen() { return *chosen_; }
  QLineEdit& NameBox() { return *name_; }
  QLineEdit& DataFileBox() { return *dataFile_; }
  QLineEdit& TemplateFileBox() { return *templateFile_; }
  QLabel& DataFolderLabel() { return *dataFolder_; }
  QLabel& TemplateFolderLabel() { return *templateFolder_; }
  QPushButton& Button(const char* objectName);
  std::string DataPath() const;
  std::string TemplatePath() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowLists();
  void ShowButtons();
  void ChooseFolder(QLabel* label);
  template <typename Action>
  void Guarded(Action action);

  IPrompt& prompt_;
  IFileDialog& folders_;
  WordMergeController controller_;
  bool proposed_ = false;
  QListWidget *available_ = nullptr, *chosen_ = nullptr;
  QLineEdit *name_ = nullptr, *dataFile_ = nullptr, *templateFile_ = nullptr;
  QLabel *dataFolder_ = nullptr, *templateFolder_ = nullptr;
  QPushButton *template_ = nullptr, *save_ = nullptr;
};

}  // namespace quorix
