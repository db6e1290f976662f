/*
 * Shows a list of saved merges and lets the chosen one's name and paths be edited. Cargar creates
 * the editor that owns the definitions; Fill copies them into the list, ShowCurrent copies one
 * into the boxes, and Actualizar sends the boxes back and refills. Until Cargar has run there is
 * no editor, so showing or updating has no effect. The enabled state of the update button stands
 * for "something was edited since the last load".
 */
#include "framework/ui/word/tfrm_editar_word.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/word/word_merge_controller.h"
#include "platform/failure_text.h"
#include "platform/file_dialog.h"
#include "platform/prompt.h"

namespace quorix {

TFrmEditarWord::TFrmEditarWord(IPrompt& prompt, IFileDialog& folders, QWidget* parent)
    : QDialog(parent), prompt_(prompt), folders_(folders) {
  names_ = new QListWidget(this);
  names_->setObjectName("LbxCombinaciones");
  auto* form = new QGridLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName("EdtNombre");
  name_->setMaxLength(static_cast<int>(kNombreCombinacionMax));
  form->addWidget(new QLabel(QStringLiteral("Nombre :"), this), 0, 0);
  form->addWidget(name_, 0, 1, 1, 3);
  auto fileRow = [&](int row, const QString& caption, QLabel*& folder, QLineEdit*& file) {
    folder = new QLabel(this);
    file = new QLineEdit(this);
    auto* pick = new QPushButton(QStringLiteral("..."), this);
    pick->setToolTip(QStringLiteral("Carpeta"));
    form->addWidget(new QLabel(caption, this), row, 0);
    form->addWidget(folder, row, 1);
    form->addWidget(file, row, 2);
    form->addWidget(pick, row, 3);
    // The click handler outlives this call, so it keeps a copy of the label pointer, not the
    // reference parameter.
    QLabel* target = folder;
    connect(pick, &QPushButton::clicked, this, [this, target] { ChooseFolder(target); });
    // update_ is still null while the rows are built; the handler reads it through this when the
    // user types, by which time it exists.
    connect(file, &QLineEdit::textEdited, this, [this] { update_->setEnabled(true); });
  };
  fileRow(1, QStringLiteral("Archivo de Datos:"), dataFolder_, dataFile_);
  fileRow(2, QStringLiteral("Archivo Plantilla:"), templateFolder_, templateFile_);
  form->setColumnStretch(2, 1);
  update_ = new QPushButton(QStringLiteral("&Actualizar"), this);
  update_->setObjectName("BtnActualizar");
  auto* quit = new QPushButton(QStringLiteral("&Salir"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(update_);
  buttons->addWidget(quit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(names_, 1);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(560, 380);

  connect(names_, &QListWidget::currentRowChanged, this, [this] { ShowCurrent(); });
  // textEdited fires for typing but not for setText, so filling the boxes from ShowCurrent does
  // not enable the button.
  connect(name_, &QLineEdit::textEdited, this, [this] { update_->setEnabled(true); });
  connect(update_, &QPushButton::clicked, this, [this] { Actualizar(); });
  connect(quit, &QPushButton::clicked, this, &QDialog::accept);
  update_->setEnabled(false);
}

TFrmEditarWord::~TFrmEditarWord() = default;

void TFrmEditarWord::Cargar(SDCOMConnection& connection, const std::string& title,
                            const std::string& program, const std::filesystem::path& mergeFolder) {
  const std::string caption = "Quorix - " + title;
  setWindowTitle(QString::fromStdString(caption));
  editor_ = std::make_unique<WordMergeEditor>(connection, prompt_, program, mergeFolder, caption);
  editor_->Cargar();
  Fill();
}

void TFrmEditarWord::Fill() {
  const int row = names_->currentRow();
  // clear() can change the current row and emit the signal; the flag keeps ShowCurrent out until
  // list and definitions match again.
  showing_ = true;
  names_->clear();
  for (const SavedWordMerge& m : editor_->Definitions()) {
    auto* item = new QListWidgetItem(QString::fromStdString(m.name), names_);
    // Actualizar identifies the definition by this number, while ShowCurrent relies on row i of
    // the list being Definitions()[i].
    item->setData(Qt::UserRole, m.number);
  }
  showing_ = false;
  // Keeps the previous position where possible: row 4 with four items left becomes 3, and the -1
  // of a first load becomes 0.
  if (names_->count() > 0) names_->setCurrentRow(std::clamp(row, 0, names_->count() - 1));
  // An empty list selects no row, so this direct call is what blanks the boxes then.
  ShowCurrent();
}

void TFrmEditarWord::ShowCurrent() {
  if (showing_) return;
  const int row = names_->currentRow();
  // With no valid row this stays default-constructed and clears every box.
  WordMergeEditor::Shown s;
  if (editor_ && row >= 0 && row < static_cast<int>(editor_->Definitions().size()))
    s = WordMergeEditor::ShownOf(editor_->Definitions()[static_cast<std::size_t>(row)]);
  name_->setText(QString::fromStdString(s.name));
  dataFolder_->setText(QString::fromStdString(s.dataFolder));
  dataFile_->setText(QString::fromStdString(s.dataFile));
  templateFolder_->setText(QString::fromStdString(s.templateFolder));
  templateFile_->setText(QString::fromStdString(s.templateFile));
  update_->setEnabled(false);
}

WordMergeEditor::Shown TFrmEditarWord::Values() const {
  // The order must follow the members of Shown; all five are text, so a swapped pair would still
  // compile.
  return {name_->text().toStdString(), dataFolder_->text().toStdString(),
          dataFile_->text().toStdString(), templateFolder_->text().toStdString(),
          templateFile_->text().toStdString()};
}

void TFrmEditarWord::ChooseFolder(QLabel* label) {
  const auto folder = folders_.ChooseFolder("Carpeta", label->text().toStdString());
  if (!folder) return;
  label->setText(QString::fromStdString(FolderLabel(*folder)));
  // A label has no edit signal, so a newly picked folder has to enable the button here.
  update_->setEnabled(true);
}

void TFrmEditarWord::Actualizar() {
  QListWidgetItem* item = names_->currentItem();
  if (!editor_ || !item) return;
  try {
    // On false or an exception the list is not refilled, so what the user typed stays in the boxes
    // for another try.
    if (!editor_->Actualizar(item->data(Qt::UserRole).toInt(), Values())) return;
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, windowTitle().toStdString());
    return;
  }
  Fill();
}

}  // namespace quorix
