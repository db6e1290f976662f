/*
 * Runs a modal, fixed-size dialog and moves cell text between its grid and a GnUpdateController
 * that it borrows. Execute fills the grid and enters the modal loop; from then on a change in the
 * search box or a click on "Si" first copies the editable cells back, so the controller works on
 * what the user has typed. Controller row 0 is not shown, so grid row r stands for controller row
 * r + 1 throughout. Until Fill has set the controller pointer, searching does nothing and "Si"
 * does not close the dialog.
 */
#include "framework/ui/frm_gn_update.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"

namespace quorix {

namespace {

// The decoration beside the question: a sheet with rows and a pencil stroke.
QPixmap Decoration() {
  QPixmap pixmap(54, 53);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 128), 2));
  p.setBrush(QColor(255, 255, 225));
  p.drawRect(6, 4, 34, 44);
  // The rows land at y = 14, 22, 30 and 38, inside the sheet, which spans 4 to 48.
  for (int y = 14; y <= 38; y += 8) p.drawLine(12, y, 34, y);
  p.setPen(QPen(QColor(200, 0, 0), 4));
  p.drawLine(30, 46, 50, 22);
  return pixmap;
}

}  // namespace

TFrmGnUpdate::TFrmGnUpdate(IPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      prompt_(prompt) {
  setObjectName("FrmGnUpdate");
  setFixedSize(602, 220);
  setFont(QFont("Liberation Sans", 8));

  grid_ = new QTableWidget(this);
  grid_->setObjectName("StrngGrdUpdate");
  grid_->setGeometry(0, 0, 601, 129);
  grid_->setColumnCount(GnUpdateController::kColumnCount);
  QStringList headers;
  // kHeaders and kColumnWidths are indexed together, so both need at least kColumnCount entries.
  for (int c = 0; c < GnUpdateController::kColumnCount; ++c) {
    headers << GnUpdateController::kHeaders[c];
    grid_->setColumnWidth(c, GnUpdateController::kColumnWidths[c]);
  }
  grid_->setHorizontalHeaderLabels(headers);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid_->setTabKeyNavigation(true);

  search_ = new QLineEdit(this);
  search_->setObjectName("EdtCampos");
  search_->setGeometry(8, 136, 180, 21);
  search_->setPlaceholderText("Buscar");
  connect(search_, &QLineEdit::textChanged, this, [this] { EdtCamposChange(); });

  image_ = new QLabel(this);
  image_->setObjectName("Image1");
  image_->setGeometry(546, 128, 54, 53);
  image_->setPixmap(Decoration());

  label_ = new QLabel(QString::fromUtf8("Desea Continuar con La Actualización en  Grupo"), this);
  label_->setObjectName("Label1");
  label_->setFont(QFont("Liberation Sans", 10));
  label_->move(208, 148);
  label_->adjustSize();

  yes_ = new QPushButton("Si", this);
  yes_->setObjectName("SpeedButton1");
  yes_->setGeometry(173, 184, 120, 28);
  // Push buttons in a QDialog are auto-default, so Enter in the search box would otherwise click
  // one of them and could start the update.
  yes_->setAutoDefault(false);
  connect(yes_, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  no_ = new QPushButton("No", this);
  no_->setObjectName("SpeedButton2");
  no_->setGeometry(309, 184, 120, 28);
  no_->setAutoDefault(false);
  connect(no_, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TFrmGnUpdate::Fill(GnUpdateController& controller) {
  // Only the address is kept: the controller must stay alive while the dialog can still search or
  // accept.
  controller_ = &controller;
  setWindowTitle(QString::fromStdString(controller.Caption()));
  // One row fewer than the controller counts: with RowCount() at 4 the grid gets 3 rows, filled
  // from controller rows 1 to 3.
  grid_->setRowCount(controller.RowCount() - 1);
  for (int row = 1; row < controller.RowCount(); ++row)
    for (int c = 0; c < GnUpdateController::kColumnCount; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(controller.Cell(c, row)));
      // The name and type cannot be selected, so only the label and the value are edited.
      if (!GnUpdateController::CanSelect(c)) item->setFlags(Qt::NoItemFlags);
      // The table takes ownership of the item and deletes the one it replaces, so Fill may run
      // again on the same dialog.
      grid_->setItem(row - 1, c, item);
    }
}

bool TFrmGnUpdate::Execute(GnUpdateController& controller) {
  Fill(controller);
  return exec() == QDialog::Accepted;
}

void TFrmGnUpdate::ReadBack() {
  if (!controller_) return;
  // Columns 0 and 3 are the ones the user can edit, so the others need no copying. Grid row 0 goes
  // to controller row 1, and a cell without an item is skipped.
  for (int row = 0; row < grid_->rowCount(); ++row)
    for (int c : {0, 3})
      if (const QTableWidgetItem* item = grid_->item(row, c))
        controller_->SetCell(c, row + 1, item->text().toStdString());
}

void TFrmGnUpdate::EdtCamposChange() {
  if (!controller_) return;
  // Labels edited in the grid must reach the controller before it searches, or it would look
  // through the old texts.
  ReadBack();
  const int row = controller_->Search(search_->text().toStdString());
  // A result below 1 has no grid row to go to, so the current selection and scroll position stay
  // as they are.
  if (row < 1) return;
  grid_->scrollToItem(grid_->item(row - 1, 0), QAbstractItemView::PositionAtTop);
  // The row found is selected without opening its editor: the typing stays in the search box.
  const QAbstractItemView::EditTriggers triggers = grid_->editTriggers();
  // The full trigger set includes CurrentChanged, which would open an editor as soon as
  // setCurrentCell moves. The saved set is put back right after the move, so clicks and keys still
  // start editing.
  grid_->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
  grid_->setCurrentCell(row - 1, 0);
  grid_->setEditTriggers(triggers);
}

void TFrmGnUpdate::SpeedButton1Click() {
  // Leaving the grid commits the text of an open cell editor.
  search_->setFocus();
  ReadBack();
  if (!controller_) return;
  try {
    controller_->SpeedButton1Click();
  } catch (const Error& e) {
    ShowFailure(prompt_, e, windowTitle().toStdString());
    return;
  }
  accept();
}

void TFrmGnUpdate::SpeedButton2Click() { reject(); }

}  // namespace quorix
