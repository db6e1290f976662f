// The master form's services beside its layout: creation and destruction, the end of the first
// showing (notes button, change log, glyphs, language), the hint handler, the error display,
// modal windows, e-mail, the calculator, the system flags and the report previews.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QToolButton>

#include "components/notes/ui/tq_notas.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "components/qbe/ui/qbe_button.h"
#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/ancestor/language_init.h"
#include "framework/language/lng_defi.h"
#include "framework/master/calculator.h"
#include "framework/master/helper_libraries.h"
#include "framework/master/master_controller.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/frm_ign_varf.h"
#include "framework/ui/master_glyphs.h"
#include "framework/ui/qt_lng_container.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/paths.h"
#include "platform/posix_shell.h"
#include "platform/prompt.h"
#include "session/application.h"
#include "widgets/ui/qt_language.h"
#include "widgets/ui/wait_cursor.h"

namespace quorix {

namespace {

// A menu item of the form kept in the shared registry by its name.
class MenuItemComponent : public TComponent {
 public:
  // Stores the action as a plain pointer; the registry entry neither creates nor deletes it.
  MenuItemComponent(std::string name, QAction* action)
      : TComponent(std::move(name)), action_(action) {}
  // Lets code that finds the entry by name in the registry reach the form's own action.
  QAction* Action() const { return action_; }

 private:
  // Not owned, so the entry is usable only while the menu that holds the action exists.
  QAction* action_;
};

// Gives a report's preview window its look whenever it shows.
class PreviewHook : public QObject {
 public:
  // The hook is a child of the preview and is deleted with it, so no one has to keep or remove it.
  // The look is applied at once as well, because the preview may already be on screen and would
  // then send no Show event soon.
  PreviewHook(QWidget* preview, QString title) : QObject(preview), title_(std::move(title)) {
    preview->installEventFilter(this);
    TfrmFormaMaestro::HvRptPreview(preview, title_);
  }
  // Puts the title back at a Show event if it has changed since the last time. The cast holds
  // because the constructor installs the filter on a widget only. The event is passed on, so the
  // preview still handles its own showing.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && static_cast<QWidget*>(watched)->windowTitle() != title_)
      static_cast<QWidget*>(watched)->setWindowTitle(title_);
    return QObject::eventFilter(watched, event);
  }

 private:
  // A copy of the title taken when the hook was made; a later change of the form's title does not
  // reach the preview.
  QString title_;
};

}  // namespace

// The registry is shared through LibraryShared: a form that finds none creates it and records that
// in ownsRegistry_, while a form that finds one only adds its entries. FormDestroy uses the flag
// to decide whether the registry goes with the form. The menu bar and varFlags_ must exist before
// this runs.
void TfrmFormaMaestro::GnNormaFormCreate() {
  AncestorShared& shared = LibraryShared();
  if (!shared.registry) {
    shared.registry = std::make_unique<TQListComponents>();
    ownsRegistry_ = true;
  }
  TQListComponents& registry = *shared.registry;
  // "&Parámetros" stands just before "?": the menu was built with it there.
  QAction* parametros = menuBar_->findChild<QMenu*>("MnuParametros")->menuAction();
  registry.Register(std::make_unique<MenuItemComponent>("MnuParametros", parametros));
  registry.Register(std::make_unique<MenuItemComponent>("MnuIGnVarf", varFlags_));
  registry.Register(std::make_unique<MenuItemComponent>(
      "MnuParametrosDependInfo", menuBar_->findChild<QAction*>("MnuParametrosDependInfo")));
  // The language definitions are registered only when absent, so a form that joins an existing
  // registry keeps using the entry already there.
  if (!registry.ItemByName(kQLngDefiQuorix))
    registry.Register(std::make_unique<TQLngDefi>(kQLngDefiQuorix));
  // The user is not known yet at this point; FinishStart gives it to both log objects and attaches
  // the main dataset.
  logList_ = std::make_unique<TQDatasetLogList>(&logOwner_, std::string());
  logFrm_ = std::make_unique<TQDatasetLog>();
  logFrm_->Enabled = true;
  logFrm_->CloseTime = 60000;
}

// Undoes GnNormaFormCreate. The exception handler is dropped before the objects go, so an error
// raised later in the teardown is not passed to it.
void TfrmFormaMaestro::FormDestroy() {
  if (Application().OnException) Application().OnException = nullptr;
  logFrm_.reset();
  logList_.reset();
  AncestorShared& shared = LibraryShared();
  // The shared export list is released here whether or not this form made the registry.
  shared.exportList.reset();
  // Only the form that created the registry releases it. Clearing the flag afterwards means that a
  // second call cannot release a registry created by another form in the meantime.
  if (ownsRegistry_) shared.registry.reset();
  ownsRegistry_ = false;
}

void TfrmFormaMaestro::FinishStart(SDCOMConnection& connection, const std::string& user) {
  user_ = user;
  logList_->SetUsua(user);
  logFrm_->FUsuario = user;
  logFrm_->SetDataSet(main_);

  // Every notes button of the form (the toolbar's and those of the form view) knows the session;
  // the toolbar's follows the main dataset and shows whether the form has notes.
  const QString title = windowTitle();
  for (TQNotas* notes : findChildren<TQNotas*>()) {
    notes->Logic().Servidor = &connection;
    notes->Logic().Usuario = user;
    notes->Logic().Forma = objectName().toStdString();
    notes->Logic().TituloForma = title.toStdString();
    NotesServices services;
    services.connection = &connection;
    services.prompt = &Application().Prompt();
    services.shell = &Shell();
    notes->SetServices(std::move(services));
    notes->setToolTip("Notas " + title);
    notes->setStatusTip(notes->toolTip());
  }
  notes_->Logic().SetDataSet(main_);
  notes_->ExistenNotas();

  // Every query button of the form, a derived window's own ones too, reads and writes dates in
  // the session's date format, and keeps its saved queries under the form's class name ("T" and
  // the form's name, the folder of the saved-filter drop-down too).
  for (QbeButton* qbe : findChildren<QbeButton*>()) {
    if (controller_ && !controller_->gStFormatoFecha().empty())
      qbe->Component().FormatoFecha = controller_->gStFormatoFecha();
    qbe->Component().FormClassName = "T" + objectName().toStdString();
  }

  SetUpGlyphs();
  // The language of the user; the form stays in Spanish when anything fails.
  try {
    SClientDataSet scratch("CdsTemporal");
    scratch.SetRemoteServer(&connection);
    scratch.ProviderName = "DtsPTemporal";
    UseQtLanguage(LanguageIsoCode(quorix::InicLanguage(&scratch, user, NombrePrograma, {})));
    QtLngContainer container(this, {main_});
    quorix::Traducir(container, {});
  } catch (const std::exception&) {
    // the form keeps its design texts
  }
}

// Toolbar buttons are found by object name and menu items by caption. Anything not found is passed
// over, so a window may lack some of them.
void TfrmFormaMaestro::SetUpGlyphs() {
  struct Glyph {
    const char* control;
    const char* name;
  };
  constexpr Glyph kButtons[] = {
      {"SpdBttnCorreo", "correo"},  {"SpeedButton2", "copiar"},          {"SpeedButton4", "pegar"},
      {"spbReporte", "printer"},    {"spbPreview", "presentacion"},      {"SpeedButton1", "lista"},
      {"SpdBttnGraph", "graficas"}, {"SpdBttnReportes", "reportes"},     {"SpBAyuda", "word"},
      {"SpExportaExcel", "excel"},  {"spAccessExport", "TQAccessExport"}};
  // The icon replaces the text on the button, as the style is icon only.
  for (const Glyph& g : kButtons)
    if (auto* b = findChild<QToolButton*>(g.control)) {
      b->setIcon(MasterGlyph(g.name));
      b->setIconSize(QSize(16, 16));
      b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
  // Menu items by caption.
  struct ItemGlyph {
    const char* caption;
    const char* name;
  };
  constexpr ItemGlyph kItems[] = {{"Cortar Registro", "cortar"},
                                  {"Copiar Registro", "copiar"},
                                  {"Pegar Registro", "pegar"},
                                  {"QBE", "tinyqbe"},
                                  {"Tabla", "lista"},
                                  {"Presentacion Preliminar", "presentacion"},
                                  {"Preparar Página ...", "confprint"},
                                  {"Imprimir ...", "printer"},
                                  {"Ayuda", "ayuda"},
                                  {"&Exportar a Excel", "excel"},
                                  {"Exportar a MS Acces&s", "TQAccessExport"},
                                  {"&Correo", "correo"},
                                  {"&Reportes", "reportes"},
                                  {"Generar Reportes", "reportes"},
                                  {"&Graficas", "graficas"},
                                  {"Combinación con &Word", "word"},
                                  {"&Sumatoria Columna", "sumatoria"},
                                  {"Calculadora", "calculadora"}};
  // The search goes down into the submenus. The comparison is exact, including the accelerator
  // mark and accents: "&Correo" gets the "correo" glyph, while "Correo" would get none. Changing a
  // caption in the menu therefore means changing it in this table too.
  for (QAction* a : menuBar_->findChildren<QAction*>())
    for (const ItemGlyph& g : kItems)
      if (a->text() == QString::fromUtf8(g.caption)) a->setIcon(MasterGlyph(g.name));
}

// An empty hint brings back the default status text, so the panel is not left blank when the
// pointer leaves a control.
void TfrmFormaMaestro::MostrarAyuda(const QString& hint) {
  hintPanel_->setText(hint.isEmpty() ? QString(kDefaultStatus) : hint);
}

void TfrmFormaMaestro::AppException(const std::exception* e) {
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  try {
    MostrarErrorEnLibreria(static_cast<uintptr_t>(winId()),
                           notes_ ? notes_->Logic().TituloForma : windowTitle().toStdString(), e);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& failure) {
    // Nothing is left above this handler: its own failure goes to the person as it is, and the
    // error it could not show follows it, so that it is never lost.
    const std::string title = windowTitle().toStdString();
    ShowFailure(Application().Prompt(), failure, title);
    if (e) ShowFailure(Application().Prompt(), *e, title);
  }
}

void TfrmFormaMaestro::ApplicationEventsModalBegin() {
  modal_ = true;
  // The window that opened over the form speaks the user's language too.
  if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog != this) {
    QtLngContainer container(dialog);
    quorix::Traducir(container, {});
  }
  // The form's own controls, not the windows it owns (the modal window may be one of them).
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow()) w->setEnabled(false);
  for (TQuorixDBgrid* g : findChildren<TQuorixDBgrid*>()) g->setEnabled(false);
}

void TfrmFormaMaestro::ApplicationEventsModalEnd() {
  modal_ = false;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow()) w->setEnabled(true);
  // Needed besides the loop above: Qt does not re-enable a child that was disabled explicitly when
  // its parent is enabled again.
  for (TQuorixDBgrid* g : findChildren<TQuorixDBgrid*>()) g->setEnabled(true);
}

void TfrmFormaMaestro::SpdBttnCorreoClick() {
  if (!main_ || !main_->RemoteServer()) return;
  WaitCursor wait;
  Guarded([this] {
    GenerarCorreo(Application().MainWindowHandle(), *main_->RemoteServer(), NombrePrograma,
                  main_->CommandText(), main_->Params().ToParamValues(), password_, user_);
  });
}

// If a line edit of this form has the focus, its whole text, not just the selection, goes to the
// clipboard. That happens before the controller's own cut, so the text is read while still
// unchanged. An edit in another window is ignored.
void TfrmFormaMaestro::SpbCortarClick() {
  if (!controller_) return;
  Guarded([this] {
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        edit && isAncestorOf(edit))
      QApplication::clipboard()->setText(edit->text());
    controller_->SpbCortarClick();
  });
}

void TfrmFormaMaestro::zzz1Click() {
  Guarded([this] { StartCalculator(Shell(), TextosIniPath()); });
}

void TfrmFormaMaestro::MnuIGnVarfClick() {
  if (!controller_ || controller_->ProgramVariables().empty()) return;
  Guarded([this] {
    TfrmIGnVarf dialog(controller_->Connection(), NombrePrograma, this);
    dialog.exec();
  });
}

// CustomizeWindowHint switches off the default title bar buttons, so only the listed ones remain:
// system menu and close, without minimise or maximise.
void TfrmFormaMaestro::HvRptPreview(QWidget* preview, const QString& title) {
  // Qt hides a window when its flags change, so a preview that was visible has to be shown again
  // at the end.
  const bool visible = preview->isVisible();
  preview->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  preview->setWindowTitle(title);
  if (visible) preview->show();
}

// Takes previews given directly as well as those found among the descendants of other objects;
// null entries are skipped.
void TfrmFormaMaestro::HvAsignarRptPreview(const std::vector<QObject*>& components) {
  const QString title = windowTitle();
  auto hook = [&title](QPrintPreviewDialog* preview) {
    // The property marks a preview already handled. Repeated calls therefore add no second hook,
    // and the title of the first call stays.
    if (preview->property("quorixPreviewHooked").toBool()) return;
    preview->setProperty("quorixPreviewHooked", true);
    new PreviewHook(preview, title);
  };
  for (QObject* c : components) {
    if (!c) continue;
    if (auto* preview = qobject_cast<QPrintPreviewDialog*>(c))
      hook(preview);
    else
      for (QPrintPreviewDialog* p : c->findChildren<QPrintPreviewDialog*>()) hook(p);
  }
}

// Covers the whole application, not only this form: a preview under any top-level window takes
// this form's title unless it was hooked before.
void TfrmFormaMaestro::HvAsignarRptPreview() {
  std::vector<QObject*> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) windows.push_back(w);
  HvAsignarRptPreview(windows);
}

}  // namespace quorix
