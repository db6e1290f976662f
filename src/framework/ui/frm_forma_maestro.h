#pragma once
// TfrmFormaMaestro: the master maintenance form. Opened by name it is a window of the desktop
// (frame, title, a minimum size; the grid and the form view grow with it); the bare form is
// borderless, meant to be docked in the host, which places it. It holds the toolbar with the
// navigator and the query button, the company combo, the grid of the main dataset (or the form view
// derived windows fill), the audit panel, the status panels and the main menu. It draws and
// forwards; MasterController decides. Opened by name it runs the session of its context at its
// first showing; the bare form (no context) only shows its shell.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "components/change_log/q_dataset_log_list.h"
#include "data/data_source.h"
#include "framework/logic/form_constraints.h"
#include "framework/logic/maintenance_window.h"
#include "framework/master/master_view.h"
#include "framework/ui/frm_cli_ancestro.h"
#include "session/application.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace quorix {

class IShell;
class MasterController;
class MasterGroupUi;
class SClientDataSet;
class SDCOMConnection;
class SessionStart;
class TQNotas;
class TQSDBQbe;
class TQuorixDBgrid;

class TfrmFormaMaestro : public TFrmCliAncestro, public IMasterView {
  Q_OBJECT

 public:
  // `context` is the session of a window opened by name; nullptr for the bare form.
  explicit TfrmFormaMaestro(const MaintenanceWindowContext* context = nullptr,
                            QWidget* parent = nullptr);
  ~TfrmFormaMaestro() override;

  // The host's docking area changed size: the form's maximum height (and width) follow it.
  void CambiarAltura(int Alto);
  void CambiarTamano(int Alto, int Ancho);
  const FormConstraints& Constraints() const { return constraints_; }

  // The session the form was opened in, nullptr for the bare form.
  const MaintenanceWindowContext* Context() const { return context_; }

  // ---- what derived windows bind
  // The main dataset: shown by the grid and the form view, filtered by the query button. Must
  // outlive the form.
  void BindMainDataset(SClientDataSet* dataSet);
  SClientDataSet* MainDataset() const { return main_; }
  SDataSource& dtsFrm() { return dtsFrm_; }
  TQSDBQbe& DBQbe1() { return *qbe_; }
  // The form view's area, where derived windows put their edit controls.
  QWidget* FormView() const { return formContent_; }
  // The window's program: its help, its variable codes, its exit report (its own name by default).
  std::string NombrePrograma;
  // The program the session of a window opened by name logs in as: the plug-in's, under which
  // the menu hands the launch over.
  std::string ProgramaSesion = "QZelmi";

  // ---- the first showing (FormCreate), on a connection that is open and logged in with the
  // login `answer`: the decisions of the form take over. Throws what they throw.
  void IniciarSobre(SDCOMConnection& connection, const Variant& answer, const std::string& user,
                    const std::string& company, const std::string& launchCondition,
                    const std::string& kind);
  MasterController* Controller() const { return controller_.get(); }

  // The remote function call of the ancestor on the form's own connection (the one the session
  // was started on; before that the form's unconnected DCOMCnction, whose call gives 1 and the
  // failure's text). Never throws.
  int ExecRemoteFunction(const std::string& FunctionName, const Variant& pDataIn, Variant& pDataOut,
                         std::string& pStError) const;
  using TFrmCliAncestro::ExecRemoteFunction;
  // The filters and group operations, once the decisions have started.
  MasterGroupUi* GroupUi() const { return groupUi_.get(); }

  // Where documents and programs open (the desktop's own by default; not owned).
  void SetShell(IShell* shell) { shell_ = shell; }
  // The shell set, else the desktop's own (made on first use).
  IShell& Shell();
  // "Ayuda": the program's help file, or the error page under qdblocal.
  void Ayuda1Click();

  // The product image and "Acerca de Quorix": the about box.
  void ImgQuorixClick();

  // ---- views
  // "Forma / Tabla": between grid view and form view.
  void SpeedButton1Click();
  bool FormViewShown() const;

  // ---- services of the form (frm_forma_maestro_services.cpp)
  // The hint panel shows the application's current hint, or the default status text.
  void MostrarAyuda(const QString& hint);
  // The application's exception handler while the form is started: the exception through the
  // error library with its kind letter; the library's failure to load goes to the prompt.
  void AppException(const std::exception* e);
  // Another window became modal / is modal no more: the form and its grids are disabled /
  // enabled again.
  void ApplicationEventsModalBegin();
  void ApplicationEventsModalEnd();
  // "Correo Electrónico" / "&Correo": the main statement's rows by mail through the e-mail
  // library; the cursor is restored in every case.
  void SpdBttnCorreoClick();
  // "Cortar Registro": the record to the record clipboard and blanked; the content of the edit
  // that has the focus goes to the system clipboard too.
  void SpbCortarClick();
  // "Calculadora": the desktop's calculator.
  void zzz1Click();
  // "Var&Flags": the system flags of the program's variable codes; nothing without codes.
  void MnuIGnVarfClick();
  // The report preview windows among `components` (or owned by them) get HvRptPreview when
  // they show; without arguments every window of the application is searched.
  void HvAsignarRptPreview(const std::vector<QObject*>& components);
  void HvAsignarRptPreview();
  // A report's preview window: only the system menu button, the application title as caption.
  static void HvRptPreview(QWidget* preview, const QString& title);

  // ---- the parts, for derived windows and the tests
  TQNotas* NotasQuorix() const { return notes_; }
  TQDatasetLog& QDtstLgFrm() { return *logFrm_; }
  // The change logs of the form (navigators of the form view register their datasets here).
  TQDatasetLogList& ChangeLogs() { return *logList_; }
  TQuorixDBgrid* DBGFrm() const { return grid_; }
  QComboBox* cmbEmpresa() const { return cmbEmpresa_; }
  QMenuBar* MMnFrm() const { return menuBar_; }
  QMenu* PpMGrilla() const { return gridPopup_; }
  QLabel* StatusPanel(const char* name) const;
  // The default text of the hint panel when no hint is shown.
  static constexpr const char* kDefaultStatus = "Quorix";

  // ---- IMasterView
  void ShowNavigatorButtons(NavigatorButtons buttons) override;
  void EnableEditButton(bool enabled) override;
  void SetAutoEdit(bool on) override { autoEdit_ = on; }
  void EnableQuery(bool enabled) override;
  void EnablePrint(bool enabled) override;
  void ShowGroupMenus(bool deleteRecord, bool deleteStatement, bool updateRecord,
                      bool updateStatement) override;
  void AddAuditorColumns() override;
  // The audit columns are shown in the grid (an auditor's window).
  bool AuditorColumns() const { return auditorColumns_; }
  void FillCompanies(const std::vector<std::string>& codes,
                     const std::vector<std::string>& names) override;
  void SelectCompany(int index) override;
  void ShowRecordCount(const std::string& text) override;
  void ShowCompanyName(const std::string& text) override;
  void ShowUser(const std::string& text) override;
  void ShowProgram(const std::string& text) override;
  void PaintStatusPanels(bool ownCompany) override;
  void PaintEnginePanel(uint32_t storedColor) override;
  void ShowConnectionLine(const std::string& text) override;
  void EnableVarFlags(bool enabled) override;
  void ShowToolLists(const ToolLists& lists) override;

  // The tools menu's submenus, in their order; their fixed items are named after the submenu
  // ("MnuReportes" has "MnuReportesInsertar", "MnuReportesEliminar", "MnuReportesEditar").
  enum class ToolList { Reports = 0, Graphs = 1, WordMerges = 2 };

 signals:
  // A saved report, graph or merge was chosen in its submenu; `caption` is the row's caption
  // ("&" + number + " " + name). What the handler throws goes to the application's handler.
  void ToolRowChosen(ToolList list, const std::string& caption);

 public:
 protected:
  // Lets go of the main dataset: the decisions, the form view's controls, the grid. A derived
  // window that owns its main dataset calls it in its destructor.
  void ReleaseMainDataset();
  void showEvent(QShowEvent* event) override;
  // Whatever closes the window (its close button, the host, Esc) asks first about an edit in
  // progress (MasterController::CanClose), then offers the colours and reports the exit.
  void closeEvent(QCloseEvent* event) override;
  // Esc closes the window as its close button does.
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Creation: the shared registry, "&Parámetros" before "?", the language definition, the
  // change log list. Destruction frees what it made.
  void GnNormaFormCreate();
  void FormDestroy();
  // The end of the first showing: the notes button, the change log, the glyphs, the language.
  void FinishStart(SDCOMConnection& connection, const std::string& user);
  void SetUpGlyphs();
  // The keys of the grid (and of its editors): true when the key was handled.
  bool GridKey(QObject* watched, QKeyEvent* key);
  // Tab outside a grid moves the focus; Enter posts the record in edit. True when handled.
  bool FormKeyPress(QKeyEvent* key);
  void ApplyConstraints();
  QWidget* BuildTop();
  QWidget* BuildNavigator(QWidget* parent);
  QWidget* BuildStatus();
  QWidget* BuildAuditor();
  void BuildMenus();
  void BuildGridPopup();
  QToolButton* ToolButton(QWidget* parent, const char* name, const char* hint, int left,
                          const QString& glyph);
  void Navigate(int button);
  void CustomColor(char kind);
  // The audit state radio items follow "act_esta" of the current record.
  void ShowAuditState();
  void FirstShowing();
  template <typename F>
  void Guarded(F action) {
    Application().Guarded(action);
  }

  const MaintenanceWindowContext* context_;
  FormConstraints constraints_;
  SClientDataSet* main_ = nullptr;
  SDataSource dtsFrm_;
  std::unique_ptr<TQSDBQbe> qbe_;
  std::unique_ptr<SDCOMConnection> connection_;
  std::unique_ptr<SessionStart> session_;
  std::unique_ptr<MasterController> controller_;
  std::unique_ptr<MasterGroupUi> groupUi_;
  std::unique_ptr<IShell> ownShell_;
  IShell* shell_ = nullptr;
  TQNotas* notes_ = nullptr;
  TQDatasetLogOwner logOwner_;
  std::unique_ptr<TQDatasetLogList> logList_;
  std::unique_ptr<TQDatasetLog> logFrm_;
  std::string user_, password_;
  bool modal_ = false;
  bool ownsRegistry_ = false;
  bool shown_ = false;
  bool auditorColumns_ = false;
  bool autoEdit_ = true;
  bool closing_ = false;  // the close was agreed: the dialog's rejection ends it

  QMenuBar* menuBar_ = nullptr;
  QMenu* gridPopup_ = nullptr;
  QWidget* navigator_ = nullptr;
  QToolButton* navButtons_[kNavigatorButtonCount] = {};
  QToolButton* qbeButton_ = nullptr;
  QLabel* imgQuorix_ = nullptr;
  QComboBox* cmbEmpresa_ = nullptr;
  std::vector<std::string> companyCodes_;
  TQuorixDBgrid* grid_ = nullptr;
  QScrollArea* scBFrm_ = nullptr;
  QWidget* formContent_ = nullptr;
  QLabel* hintPanel_ = nullptr;
  QLabel* enginePanel_ = nullptr;
  QAction* infoBde_ = nullptr;
  QAction* varFlags_ = nullptr;
  QMenu* toolMenus_[3] = {};  // "&Reportes", "&Graficas", "Combinación con &Word"
  QMenu* groupDelete_ = nullptr;
  QMenu* groupUpdate_ = nullptr;
  std::vector<QRadioButton*> auditStates_;
  std::vector<QWidget*> printControls_;
  std::vector<QAction*> printActions_;
};

}  // namespace quorix
