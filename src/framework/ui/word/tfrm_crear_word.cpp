/*
 * Collects the fields, the name and the two file paths of a Word merge and hands them to the
 * controller, which generates, opens the template and saves. On first show the controller proposes
 * a name, a folder and file names, which the user may change. Paths are put together from the
 * widgets at the moment of each action, so the widgets are the only place they are kept. Actions
 * run through Guarded, which reports failures and refreshes the buttons.
 */
#include "framework/ui/word/tfrm_crear_word.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/ui/field_chooser_lists.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/file_dialog.h"
#include "platform/prompt.h"
#include "widgets/ui/wait_cursor.h"

namespace quorix {

TFrmCrearWord::TFrmCrearWord(IPrompt& prompt, IProgress& progress, IShell& shell,
                             IFileDialog& folders, QWidget* parent)
    : QDialog(parent), prompt_(prompt), folders_(folders), controller_(prompt, progress, shell) {
  auto* lists = new QHBoxLayout;
  const FieldChooserLists chooser = AddFieldChooserLists(
      this, lists,
      {QStringLiteral("Seleccionar Algunos"), QStringLiteral("Seleccionar Todos"),
       QStringLiteral("Disponer Algunos"), QStringLiteral("Disponer Todos")},
      [this]() -> FieldChooser& { return controller_.Fields(); }, [this] { ShowLists(); });
  available_ = chooser.available;
  chosen_ = chooser.chosen;

  auto* form = new QGridLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName("EdtNombre");
  // The limit comes from the shared constant, so the box cannot hold a name longer than it allows.
  name_->setMaxLength(static_cast<int>(kNombreCombinacionMax));
  form->addWidget(new QLabel(QStringLiteral("Nombre :"), this), 0, 0);
  form->addWidget(name_, 0, 1, 1, 3);
  // Builds one row of folder label, file box and pick button. The label and the box come in as
  // references to pointers, so the call for row 1 sets dataFolder_ and dataFile_ themselves.
  auto fileRow = [&](int row, const QString& caption, QLabel*& folder, QLineEdit*& file,
                     const char* folderName, const char* fileName, const char* buttonName) {
    folder = new QLabel(this);
    folder->setObjectName(folderName);
    file = new QLineEdit(this);
    file->setObjectName(fileName);
    QPushButton* pick = MakeButton(QStringLiteral("..."), buttonName, this);
    pick->setToolTip(QStringLiteral("Carpeta"));
    form->addWidget(new QLabel(caption, this), row, 0);
    form->addWidget(folder, row, 1);
    form->addWidget(file, row, 2);
    form->addWidget(pick, row, 3);
    // The click handler outlives this call, so it takes a copy of the label's pointer rather than
    // a reference to the parameter.
    QLabel* target = folder;
    connect(pick, &QPushButton::clicked, this, [this, target] { ChooseFolder(target); });
  };
  fileRow(1, QStringLiteral("Archivo de Datos:"), dataFolder_, dataFile_, "LblCarpetaDatos",
          "EdtArchivoDatos", "SpbCarpetaDatos");
  fileRow(2, QStringLiteral("Archivo Plantilla:"), templateFolder_, templateFile_,
          "LblCarpetaPlantilla", "EdtArchivoPlantilla", "SpbCarpetaPlantilla");
  form->setColumnStretch(2, 1);

  QPushButton* generate = MakeButton(QStringLiteral("&Generar"), "BtnGenerar", this);
  template_ = MakeButton(QStringLiteral("&Plantilla"), "BtnPlantilla", this);
  // As the default button, it answers Enter typed in a text box, once ShowButtons has enabled it.
  template_->setDefault(true);
  save_ = MakeButton(QStringLiteral("&Guardar"), "BtnGuardar", this);
  save_->setToolTip(QStringLiteral("Guardar en el Menú"));
  QPushButton* quit = MakeButton(QStringLiteral("&Salir"), "BtnSalir", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {generate, template_, save_, quit}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(680, 460);

  connect(generate, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      // The wait object belongs to the inner lambda, so it is destroyed before Guarded's handler
      // shows a failure message.
      WaitCursor wait;
      controller_.Generar(DataPath());
    });
  });
  connect(template_, &QPushButton::clicked, this,
          [this] { Guarded([this] { controller_.Plantilla(TemplatePath(), DataPath()); }); });
  connect(save_, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      // Once saved, the next definition gets names of its own, so that its files do not
      // replace the saved one's.
      if (controller_.GuardarReporte(name_->text().toStdString(), TemplatePath(), DataPath()))
        Proponer();
    });
  });
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);
  ShowButtons();
}

// Only names of this window's buttons, such as "BtnGenerar", are valid: the pointer found is
// dereferenced as it is.
QPushButton& TFrmCrearWord::Button(const char* objectName) {
  return *findChild<QPushButton*>(QString::fromLatin1(objectName));
}

// Read anew for every action, so a folder or file changed after generating is what the template
// and save steps receive.
std::string TFrmCrearWord::DataPath() const {
  return JoinFolderAndFile(dataFolder_->text().toStdString(), dataFile_->text().toStdString());
}

std::string TFrmCrearWord::TemplatePath() const {
  return JoinFolderAndFile(templateFolder_->text().toStdString(),
                           templateFile_->text().toStdString());
}

// Runs on first show and again after a successful save. The flag is set before the proposal is
// asked for, so a proposal that fails is not tried again the next time the window is shown.
void TFrmCrearWord::Proponer() {
  proposed_ = true;
  setWindowTitle(QString::fromStdString(controller_.Caption()));
  // The folder labels are emptied up front, so a failed proposal leaves no old folder on display.
  // The name and file boxes are written only after the whole proposal has arrived, and keep their
  // text if it throws.
  dataFolder_->clear();
  templateFolder_->clear();
  Guarded([this] {
    const WordMergeController::Proposal p = controller_.Proponer();
    dataFolder_->setText(QString::fromStdString(p.folder));
    templateFolder_->setText(QString::fromStdString(p.folder));
    name_->setText(QString::fromStdString(p.name));
    dataFile_->setText(QString::fromStdString(p.dataFile));
    templateFile_->setText(QString::fromStdString(p.templateFile));
  });
  ShowLists();
}

// Unless a proposal was already made, the first show asks for one. Hiding and showing the window
// again therefore keeps what the user typed.
void TFrmCrearWord::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!proposed_) Proponer();
}

// The dialog starts from the folder on the label. Without a choice the label keeps its text;
// otherwise it takes the form FolderLabel gives, which the path functions later join with the file
// name.
void TFrmCrearWord::ChooseFolder(QLabel* label) {
  const auto folder = folders_.ChooseFolder("Carpeta", label->text().toStdString());
  if (folder) label->setText(QString::fromStdString(FolderLabel(*folder)));
}

// Only exceptions derived from std::exception are turned into a message. Calls may nest: saving
// runs inside one guard and starts a proposal with its own, so a proposal that fails is reported
// there and does not look like a failed save.
template <typename Action>
void TFrmCrearWord::Guarded(Action action) {
  try {
    action();
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, controller_.Caption());
  }
  ShowButtons();
}

void TFrmCrearWord::ShowLists() {
  ShowFieldChooserLists({available_, chosen_}, controller_.Fields());
}

// Template and save both depend on a generated merge, so they share one condition; generate and
// quit stay enabled throughout.
void TFrmCrearWord::ShowButtons() {
  template_->setEnabled(controller_.Generated());
  save_->setEnabled(controller_.Generated());
}

}  // namespace quorix
