#pragma once
// The window that changes saved mail merges: the program's definitions by name; the chosen one's
// name, data folder and file, template folder and file; "&Actualizar" once anything changed.
// WordMergeEditor decides; this window lays out and forwards.

#include <QDialog>
#include <memory>

#include "framework/word/word_merge_actions.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorix {

class IFileDialog;

class TFrmEditarWord : public QDialog {
  Q_OBJECT

 public:
  TFrmEditarWord(IPrompt& prompt, IFileDialog& folders, QWidget* parent = nullptr);
  ~TFrmEditarWord() override;

  // Reads the program's definitions into the list; the caption is "Quorix - " + title. Throws
  // Error with the opening message.
  void Cargar(SDCOMConnection& connection, const std::string& title, const std::string& program,
              const std::filesystem::path& mergeFolder);
  // "&Actualizar" (failures shown through the prompt).
  void Actualizar();

  QListWidget& Names() { return *names_; }
  QLineEdit& NameBox() { return *name_; }
  QLineEdit& DataFileBox() { return *dataFile_; }
  QLineEdit& TemplateFileBox() { return *templateFile_; }
  QLabel& DataFolderLabel() { return *dataFolder_; }
  QLabel& TemplateFolderLabel() { return *templateFolder_; }
  QPushButton& UpdateButton() { return *update_; }

 private:
  void Fill();
  void ShowCurrent();
  WordMergeEditor::Shown Values() const;
  void ChooseFolder(QLabel* label);

  IPrompt& prompt_;
  IFileDialog& folders_;
  std::unique_ptr<WordMergeEditor> editor_;
  bool showing_ = false;
  QListWidget* names_ = nullptr;
  QLineEdit *name_ = nullptr, *dataFile_ = nullptr, *templateFile_ = nullptr;
  QLabel *dataFolder_ = nullptr, *templateFolder_ = nullptr;
  QPushButton* update_ = nullptr;
};

}  // namespace quorix
