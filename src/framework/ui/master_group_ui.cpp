/*
 * Runs the filter and group controls of a form, building the date panel and the saved-filter
 * drop-down at run time and passing clicks on to the MasterFilters and GroupOperations it owns.
 * The constructor dereferences the form's controller and main dataset, so both must be set before.
 * One event filter serves both date edits: it screens typed characters and checks the date when
 * focus leaves. The menu operations run guarded, while applying the date filter catches its own
 * errors so that it can send the focus to the refused edit.
 */
#include "framework/ui/master_group_ui.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/field.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/frm_gn_update.h"
#include "session/application.h"
#include "widgets/ui/dataset_model.h"
#include "widgets/ui/db_edit.h"

namespace quorix {

namespace {

// The 16-pixel pictures of the filter bar: "EJECFILTRO", a funnel, and "FECHA1", a calendar leaf.
QIcon Glyph(const char* name) {
  QPixmap pixmap(16, 16);
  // A new QPixmap holds undefined pixels, so it is cleared before anything is painted.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (std::string(name) == "EJECFILTRO") {
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(QColor(255, 200, 0));
    p.drawPolygon(QPolygon({{1, 2}, {15, 2}, {10, 8}, {10, 14}, {6, 12}, {6, 8}}));
  } else {
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 0, 0));
    // Three rows (y 8, 10, 12) of three marks (x 3, 6, 9), each two pixels wide and one high.
    for (int y = 8; y <= 12; y += 2)
      for (int x = 3; x <= 11; x += 3) p.fillRect(x, y, 2, 1, QColor(0, 0, 128));
  }
  return QIcon(pixmap);
}

// Searches at any depth below the bar and returns the first match. The comparison is exact, so an
// ampersand for a mnemonic in the menu's title would make it differ.
QMenu* SubMenu(QMenuBar* bar, const char* title) {
  for (QMenu* m : bar->findChildren<QMenu*>())
    if (m->title() == QString::fromUtf8(title)) return m;
  return nullptr;
}

}  // namespace

MasterGroupUi::MasterGroupUi(TfrmFormaMaestro& form, const std::string& user,
                             const std::string& title)
    : form_(form) {
  const GroupSession session{user, title, form.objectName().toStdString()};
  IPrompt& prompt = Application().Prompt();
  // clock_ is declared before filters_ and is therefore destroyed after it, so a reference kept to
  // it stays valid.
  filters_ = std::make_unique<MasterFilters>(*form.Controller(), *form.MainDataset(), form.DBQbe1(),
                                             Application(), prompt, clock_, session);
  groups_ = std::make_unique<GroupOperations>(*form.Controller(), *form.MainDataset(),
                                              form.DBQbe1(), prompt, session);
  groups_->PrepareLista();
  // The dialog has both a Qt parent and a unique_ptr as owner, so this object must be destroyed
  // before the form deletes its children. As dialog_ is declared after groups_, it goes first, and
  // groups_ must not use its pointer while being destroyed.
  dialog_ = std::make_unique<TFrmGnUpdate>(prompt, &form);
  groups_->SetUpdateDialog(dialog_.get());

  // The saved-filter drop-down.
  auto* filter = form.findChild<QToolButton*>("TBtnFiltro");
  popup_ = new QMenu(filter);
  popup_->setObjectName("PpFiltro");
  filter->setMenu(popup_);
  filter->setPopupMode(QToolButton::InstantPopup);
  filter->setAutoRaise(true);
  filter->setIcon(Glyph("EJECFILTRO"));
  filter->setIconSize(QSize(16, 16));
  filter->setProperty("glyph", "EJECFILTRO");
  // The menu is filled at each opening, so it shows the filters saved up to that moment.
  connect(popup_, &QMenu::aboutToShow, this, [this] { PpFiltroPopup(); });

  // The audit-date panel and its three controls.
  auto* date = form.findChild<QToolButton*>("SpFiltroFecha");
  date->setIcon(Glyph("FECHA1"));
  date->setIconSize(QSize(16, 16));
  // The panel shares the button's parent, so its coordinates count from the same corner as the
  // button's.
  panel_ = new QWidget(date->parentWidget());
  panel_->setObjectName("PnlFecFilt");
  panel_->setGeometry(483, 37, 210, 25);
  panel_->setAutoFillBackground(true);
  panel_->hide();
  start_ = new QLineEdit(panel_);
  start_->setObjectName("EdtFecIfil");
  start_->setGeometry(2, 2, 87, 22);
  end_ = new QLineEdit(panel_);
  end_->setObjectName("EdtFecFfil");
  end_->setGeometry(92, 2, 87, 22);
  for (QLineEdit* e : {start_, end_}) {
    e->setMaxLength(10);
    e->installEventFilter(this);
  }
  apply_ = new QToolButton(panel_);
  apply_->setObjectName("SpFecFiltr");
  apply_->setGeometry(182, 2, 23, 22);
  apply_->setIcon(Glyph("FECHA1"));
  apply_->setIconSize(QSize(16, 16));
  apply_->setProperty("glyph", "FECHA1");
  apply_->setAutoRaise(true);
  connect(apply_, &QToolButton::clicked, this, [this] { SpFecFiltrClick(); });
  connect(date, &QToolButton::clicked, this, [this] { SpFiltroFechaClick(); });

  // The menus.
  QMenuBar* bar = form.MMnFrm();
  if (QAction* sum = bar->findChild<QAction*>("MnuSumatoria"))
    connect(sum, &QAction::triggered, this, [this] {
      Application().Guarded([this] { groups_->SumatoriaColumna(ActiveField()); });
    });
  if (QMenu* del = SubMenu(bar, "Borrado en Grupo")) {
    // The entries are taken by position, so the submenu must hold at least two actions, the
    // per-record one first.
    connect(del->actions()[0], &QAction::triggered, this, [this] {
      Application().Guarded([this] {
        // The progress display is handed over at the click, so the operation gets the one the
        // application has at that time.
        groups_->SetProgress(&Application().Progress());
        groups_->LogRegistro1Click();
      });
    });
    connect(del->actions()[1], &QAction::triggered, this,
            [this] { Application().Guarded([this] { groups_->LogGeneral1Click(); }); });
  }
  if (QMenu* upd = SubMenu(bar, "Actualizacion en Grupo")) {
    connect(upd->actions()[0], &QAction::triggered, this, [this] {
      Application().Guarded([this] {
        groups_->SetProgress(&Application().Progress());
        groups_->LogRegistro2Click();
      });
    });
    connect(upd->actions()[1], &QAction::triggered, this,
            [this] { Application().Guarded([this] { groups_->LogGeneral2Click(); }); });
  }
}

// Both widgets have Qt parents as well, so this has to run before the form deletes its children.
// Deleting a child takes it out of its parent's list, which prevents a second deletion; the edits
// and the apply button go with the panel.
MasterGroupUi::~MasterGroupUi() {
  delete panel_;
  delete popup_;
}

void MasterGroupUi::PpFiltroPopup() {
  popup_->clear();
  // Declared outside the guarded call: when reading the filters fails, the list stays empty and
  // the menu opens without entries.
  std::vector<std::string> names;
  Application().Guarded([&] { names = filters_->TBtnFiltroClick(); });
  for (const std::string& name : names) {
    QString caption = QString::fromStdString(name);
    // A single ampersand would be taken as a mnemonic mark: "A&B" becomes "A&&B" and is displayed
    // as "A&B". The handler gets the unchanged name, captured by value because the vector is gone
    // when the item is chosen.
    caption.replace('&', "&&");
    connect(popup_->addAction(caption), &QAction::triggered, this, [this, name] {
      Application().Guarded([&] { filters_->MyPopupHandler(name); });
      // Outside the guard, so the grid gets the focus even when the filter failed.
      form_.DBGFrm()->setFocus();
    });
  }
}

void MasterGroupUi::SpFiltroFechaClick() {
  // With the same date in both edits, applying at once filters a single day.
  const QString today = QString::fromStdString(filters_->Today());
  start_->setText(today);
  end_->setText(today);
  panel_->move(456, panel_->y());
  panel_->show();
  // The panel lies among sibling controls, so it is brought to the front to keep them from
  // covering it.
  panel_->raise();
  start_->setFocus();
}

void MasterGroupUi::SpFecFiltrClick() {
  // Guarded is not used here because the type of the error decides where the focus goes. The
  // handler for DateFilterError comes first, as the general one would otherwise take it.
  try {
    filters_->SpFecFiltrClick(start_->text().toStdString(), end_->text().toStdString());
  } catch (const DateFilterError& e) {
    Application().HandleException(e);
    (e.Edit() == 0 ? start_ : end_)->setFocus();
    // Leaving early keeps the panel open with the typed dates, ready to be corrected.
    return;
  } catch (const std::exception& e) {
    Application().HandleException(e);
    return;
  }
  panel_->hide();
  form_.DBGFrm()->setFocus();
}

// The field under the user's focus: the grid's current column or the field bound to a data edit. A
// grid without a current cell, or another kind of widget, gives nullptr, which SumatoriaColumna
// receives as it is.
const TField* MasterGroupUi::ActiveField() const {
  QWidget* w = QApplication::focusWidget();
  if (auto* grid = qobject_cast<TQuorixDBgrid*>(w); grid && grid->currentIndex().isValid())
    return grid->Model().ColumnField(grid->currentIndex().column());
  if (auto* edit = qobject_cast<TDBEdit*>(w); edit && form_.MainDataset())
    return form_.MainDataset()->FindField(edit->DataField());
  return nullptr;
}

bool MasterGroupUi::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys that type a character are taken only when they are digits, the date separator or
    // the control characters 7, 8, 9 and 13; editing keys without a character pass.
    if (text.size() == 1 && text[0].unicode() < 128 &&
        !filters_->EdtFecFiltKeyPress(static_cast<char>(text[0].unicode())))
      return true;
    // Characters outside ASCII are refused before the narrowing to char could change them: "ñ" has
    // code 241 and never reaches the key check.
    if (text.size() == 1 && text[0].unicode() >= 128) return true;
  } else if (edit && event->type() == QEvent::FocusOut && panel_->isVisible() && !checking_ &&
             !filters_->IsFilterDate(edit->text().toStdString())) {
    // The message and the setFocus call can themselves take the focus from an edit and bring the
    // code back here. The flag stops that inner check, so one bad date is reported once.
    checking_ = true;
    Application().Prompt().ShowError(kDateExitMessage, form_.windowTitle().toStdString());
    edit->setFocus();
    checking_ = false;
  }
  // A FocusOut event still goes on to the edit, which needs it for its own cursor and selection
  // handling.
  return QObject::eventFilter(watched, event);
}

}  // namespace quorix
