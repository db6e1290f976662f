/*
 * Builds the editing window around one ReportDesigner, which holds the template, the selection and
 * the undo steps. Toolbar actions and property boxes call the designer, then Changed() repaints
 * the canvas and reloads the boxes from the model. Edits made on the canvas arrive through its
 * Edited signal and take the same path, while a mere change of selection only reloads the boxes.
 * The Apply methods work on the selected memo and do nothing without one. Refused texts and query
 * lists, like a failed preview, end as a message in the label under the sheet.
 */
#include "framework/ui/report/report_designer_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ui/report/report_design_canvas.h"
#include "framework/ui/report/report_queries_dialog.h"
#include "platform/failure_text.h"

namespace quorix {

namespace {
struct BandChoice {
  const char* caption;
  BandKind kind;
};
// The order here is the order of the "Agregar Banda" menu. Captions are UTF-8, hence the fromUtf8
// where the menu is filled.
constexpr BandChoice kBandChoices[] = {{"Encabezado de página", BandKind::PageHeader},
                                       {"Encabezado", BandKind::Header},
                                       {"Datos maestros", BandKind::MasterData},
                                       {"Pie", BandKind::Footer},
                                       {"Pie de página", BandKind::PageFooter}};
}  // namespace

ReportDesignerDialog::ReportDesignerDialog(ReportTemplate report, QWidget* parent)
    : QDialog(parent), designer_(std::move(report)) {
  setWindowTitle(QStringLiteral("Diseño de Reporte"));
  auto* toolbar = new QToolBar(this);
  undo_ = toolbar->addAction(QStringLiteral("Deshacer"));
  undo_->setObjectName(QStringLiteral("undo"));
  undo_->setShortcut(QKeySequence::Undo);
  redo_ = toolbar->addAction(QStringLiteral("Rehacer"));
  redo_->setObjectName(QStringLiteral("redo"));
  redo_->setShortcut(QKeySequence::Redo);
  toolbar->addSeparator();
  addMemo_ = toolbar->addAction(QStringLiteral("Agregar Memo"));
  addMemo_->setObjectName(QStringLiteral("addMemo"));
  auto* bands = new QMenu(this);
  for (const BandChoice& choice : kBandChoices) {
    // The kind is copied into the lambda, so each menu entry keeps its own value after the loop
    // has moved on.
    bands->addAction(QString::fromUtf8(choice.caption), this, [this, kind = choice.kind] {
      designer_.AddBand(kind);
      Changed();
    });
  }
  auto* addBand = new QToolButton(toolbar);
  addBand->setText(QStringLiteral("Agregar Banda"));
  addBand->setMenu(bands);
  addBand->setPopupMode(QToolButton::InstantPopup);
  toolbar->addWidget(addBand);
  delete_ = toolbar->addAction(QStringLiteral("Eliminar"));
  delete_->setObjectName(QStringLiteral("delete"));
  delete_->setShortcut(QKeySequence::Delete);
  toolbar->addSeparator();
  QAction* queries = toolbar->addAction(QStringLiteral("Consultas..."));
  queries->setObjectName(QStringLiteral("queries"));
  previewAction_ = toolbar->addAction(QStringLiteral("Vista Previa"));
  previewAction_->setObjectName(QStringLiteral("preview"));
  // Stays hidden until SetPreview supplies something to run.
  previewAction_->setVisible(false);

  // The canvas keeps a reference to this dialog's designer, so both edit the same model and no
  // copying back is needed on accept.
  canvas_ = new ReportDesignCanvas(designer_, this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(canvas_);
  // With resizing off the canvas keeps its own size, and the scroll area shows scroll bars instead
  // of squeezing the sheet.
  scroll->setWidgetResizable(false);
  scroll->setBackgroundRole(QPalette::Dark);

  text_ = new QLineEdit(this);
  fontSize_ = new QDoubleSpinBox(this);
  fontSize_->setRange(1, 500);
  fontSize_->setDecimals(1);
  problem_ = new QLabel(this);
  problem_->setStyleSheet(QStringLiteral("color: #B00000"));
  auto* properties = new QHBoxLayout;
  properties->addWidget(new QLabel(QStringLiteral("Texto:"), this));
  properties->addWidget(text_, 1);
  properties->addWidget(new QLabel(QStringLiteral("Tamaño:"), this));
  properties->addWidget(fontSize_);
  horizontal_ = new QComboBox(this);
  // The position of each entry is cast to HorizontalAlignment in ApplyAlignment and back in
  // ShowSelection, so this order must match the enumerators' values. The vertical box depends on
  // VerticalAlignment in the same way.
  horizontal_->addItems({"Izquierda", "Centro", "Derecha", "Justificado"});
  vertical_ = new QComboBox(this);
  vertical_->addItems({"Arriba", "Centro", "Abajo"});
  auto* look = new QHBoxLayout;
  look->addWidget(new QLabel(QStringLiteral("Alineación:"), this));
  look->addWidget(horizontal_);
  look->addWidget(vertical_);
  look->addSpacing(12);
  look->addWidget(new QLabel(QStringLiteral("Marco:"), this));
  int side = 0;
  // Left, top, right, bottom: ShowSelection, ApplyFrame and FrameLine() all index frameLines_ in
  // this order, so "Arriba" is index 1 everywhere.
  for (const char* caption : {"Izquierda", "Arriba", "Derecha", "Abajo"}) {
    frameLines_[side] = new QCheckBox(QString::fromUtf8(caption), this);
    look->addWidget(frameLines_[side++]);
  }
  frameWidth_ = new QDoubleSpinBox(this);
  frameWidth_->setRange(0.1, 20);
  frameWidth_->setDecimals(1);
  look->addWidget(frameWidth_);
  look->addStretch();

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolbar);
  layout->addWidget(scroll, 1);
  layout->addLayout(properties);
  layout->addLayout(look);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  resize(900, 640);

  connect(undo_, &QAction::triggered, this, [this] {
    designer_.Undo();
    Changed();
  });
  connect(redo_, &QAction::triggered, this, [this] {
    designer_.Redo();
    Changed();
  });
  connect(addMemo_, &QAction::triggered, this, [this] {
    // A new memo goes to the origin (0, 0) of the selected band; without a band nothing is added.
    if (const auto band = designer_.SelectedBand()) designer_.AddMemo(*band, 0, 0);
    Changed();
  });
  connect(delete_, &QAction::triggered, this, [this] {
    // A selected memo takes precedence: the band is deleted only when no memo is selected, so one
    // press never removes both.
    if (const auto memo = designer_.Selection()) {
      designer_.DeleteMemo(*memo);
    } else if (const auto band = designer_.SelectedBand()) {
      designer_.DeleteBand(*band);
    }
    Changed();
  });
  connect(queries, &QAction::triggered, this, &ReportDesignerDialog::EditQueries);
  connect(previewAction_, &QAction::triggered, this, [this] {
    if (!preview_) return;
    // Running the report can fail on its data or queries. The failure is caught here and shown as
    // text, so the designer stays open with the edits intact; a successful run clears the earlier
    // message.
    try {
      preview_(designer_.Report());
      problem_->clear();
    } catch (const std::exception& e) {
      problem_->setText(QString::fromStdString(FailureText(e)));
    }
  });
  // Selecting changes no template data, so only the property boxes are reloaded; Edited goes
  // through Changed() instead.
  connect(canvas_, &ReportDesignCanvas::SelectionChanged, this,
          &ReportDesignerDialog::ShowSelection);
  connect(canvas_, &ReportDesignCanvas::Edited, this, &ReportDesignerDialog::Changed);
  connect(text_, &QLineEdit::editingFinished, this, &ReportDesignerDialog::ApplyText);
  connect(fontSize_, &QDoubleSpinBox::editingFinished, this, &ReportDesignerDialog::ApplyFontSize);
  // activated fires only for a choice made by the user. ShowSelection can therefore call
  // setCurrentIndex without triggering ApplyAlignment and writing the shown values back as an
  // edit.
  for (QComboBox* box : {horizontal_, vertical_})
    connect(box, &QComboBox::activated, this, &ReportDesignerDialog::ApplyAlignment);
  // clicked, unlike toggled, is not emitted by setChecked, so loading another memo's frame in
  // ShowSelection does not call ApplyFrame halfway through.
  for (QCheckBox* line : frameLines_)
    connect(line, &QCheckBox::clicked, this, &ReportDesignerDialog::ApplyFrame);
  connect(frameWidth_, &QDoubleSpinBox::editingFinished, this, &ReportDesignerDialog::ApplyFrame);
  // Sets the first enabled states and values. It touches the canvas, the boxes and the actions, so
  // it has to come after all of them exist.
  Changed();
}

ReportDesignerDialog::~ReportDesignerDialog() = default;

// Passing an empty function hides the action again.
void ReportDesignerDialog::SetPreview(std::function<void(const ReportTemplate&)> preview) {
  preview_ = std::move(preview);
  previewAction_->setVisible(static_cast<bool>(preview_));
}

QString ReportDesignerDialog::Problem() const { return problem_->text(); }

// Loads the boxes from the model and enables only what applies: memo properties need a selected
// memo, "Agregar Memo" needs a band, and "Eliminar" needs either. It runs after every edit, so
// undo and redo availability is refreshed here too.
void ReportDesignerDialog::ShowSelection() {
  const auto memo = designer_.Selection();
  text_->setEnabled(memo.has_value());
  fontSize_->setEnabled(memo.has_value());
  text_->setText(memo ? QString::fromStdString(designer_.Memo(*memo).text) : QString());
  fontSize_->setValue(memo ? designer_.Memo(*memo).font.size : 8);
  // With no memo selected, a default-constructed one supplies the values, so the disabled boxes
  // don't keep showing the previous memo's settings.
  const ReportMemo none;
  const ReportMemo& shown = memo ? designer_.Memo(*memo) : none;
  horizontal_->setCurrentIndex(static_cast<int>(shown.horizontalAlignment));
  vertical_->setCurrentIndex(static_cast<int>(shown.verticalAlignment));
  const bool lines[] = {shown.frame.left, shown.frame.top, shown.frame.right, shown.frame.bottom};
  for (int i = 0; i < 4; ++i) frameLines_[i]->setChecked(lines[i]);
  frameWidth_->setValue(shown.frame.width);
  for (QWidget* w : {static_cast<QWidget*>(horizontal_), static_cast<QWidget*>(vertical_),
                     static_cast<QWidget*>(frameWidth_)})
    w->setEnabled(memo.has_value());
  for (QCheckBox* line : frameLines_) line->setEnabled(memo.has_value());
  addMemo_->setEnabled(designer_.SelectedBand().has_value());
  delete_->setEnabled(memo || designer_.SelectedBand());
  undo_->setEnabled(designer_.CanUndo());
  redo_->setEnabled(designer_.CanRedo());
}

// The designer may refuse a text by throwing ReportTemplateError. In that case the method returns
// before Changed(), because reloading the boxes would replace what the user typed with the stored
// text; it stays in the box to be corrected beside the message.
void ReportDesignerDialog::ApplyText() {
  const auto memo = designer_.Selection();
  if (!memo) return;
  try {
    designer_.SetMemoText(*memo, text_->text().toStdString());
    problem_->clear();
  } catch (const ReportTemplateError& e) {
    problem_->setText(QString::fromStdString(FailureText(e)));
    return;
  }
  Changed();
}

void ReportDesignerDialog::ApplyFontSize() {
  const auto memo = designer_.Selection();
  if (!memo) return;
  // Starts from a copy of the memo's current font, so only the size changes and the other font
  // settings survive.
  ReportFont font = designer_.Memo(*memo).font;
  font.size = fontSize_->value();
  designer_.SetMemoFont(*memo, font);
  Changed();
}

void ReportDesignerDialog::ApplyAlignment() {
  const auto memo = designer_.Selection();
  if (!memo) return;
  // The list positions become the enum values directly: picking the third horizontal entry,
  // "Derecha", passes HorizontalAlignment value 2. Both alignments are sent together, whichever
  // box was changed.
  designer_.SetMemoAlignment(*memo, static_cast<HorizontalAlignment>(horizontal_->currentIndex()),
                             static_cast<VerticalAlignment>(vertical_->currentIndex()));
  Changed();
}

// Serves the four check boxes and the width box alike: each change sends all four sides and the
// width as one frame.
void ReportDesignerDialog::ApplyFrame() {
  const auto memo = designer_.Selection();
  if (!memo) return;
  ReportFrame frame;
  frame.left = frameLines_[0]->isChecked();
  frame.top = frameLines_[1]->isChecked();
  frame.right = frameLines_[2]->isChecked();
  frame.bottom = frameLines_[3]->isChecked();
  frame.width = frameWidth_->value();
  designer_.SetMemoFrame(*memo, frame);
  Changed();
}

void ReportDesignerDialog::EditQueries() {
  ReportQueriesDialog dialog(designer_.Report(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    // Checked together first, so that a refused list changes neither.
    ReportDesigner check(designer_.Report());
    // The trial designer takes queries and parameters in the same order as the real one below. If
    // either call throws, control jumps to the handler before designer_ has been touched.
    check.SetQueries(dialog.Queries());
    check.SetParameters(dialog.Parameters());
    designer_.SetQueries(dialog.Queries());
    designer_.SetParameters(dialog.Parameters());
    problem_->clear();
  } catch (const ReportTemplateError& e) {
    problem_->setText(QString::fromStdString(FailureText(e)));
  }
  Changed();
}

// The common last step of an edit. Code that changes designer_ must end here, or the sheet and the
// property boxes keep showing the old state.
void ReportDesignerDialog::Changed() {
  canvas_->Refresh();
  ShowSelection();
}

}  // namespace quorix
