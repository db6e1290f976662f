#pragma once
// MasterController: what the master maintenance window (TfrmFormaMaestro) decides, without the
// window: the user check of its first showing, the rights of the user-type string, the company
// list and every company change, the first load (positioned by the host's launch condition), the
// hooks of the main dataset, copy and paste of records, the audit stamp, the grid colours kept on
// closing and the program's exit. The window forwards its events here and draws what it is told
// through IMasterView.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "components/dbgrid/grid_colors.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/master/master_permissions.h"
#include "framework/master/master_view.h"
#include "framework/master/record_clipboard.h"
#include "platform/prompt.h"
#include "platform/variant.h"

namespace quorix {

class TApplication;

// The session values of a maintenance window (the host supplies them before the first showing).
struct MasterSession {
  std::string user;             // the suite user (gStCodiUsua)
  std::string windowsUser;      // the system user of the process
  std::string program;          // the program name (gStNombProg)
  std::string company;          // the company asked for at launch
  std::string launchCondition;  // the host's condition for a positioned first load
  std::string connectionKind;   // "DCOM" or the bridge
  std::string title;            // the application title (the notes button's form title)
  std::string clientVersion;    // the client's version and date handed over at launch
  std::string clientDate;
  std::string machine;                 // the workstation's name
  std::vector<std::string> addresses;  // the workstation's IP addresses
};

class MasterController : private IReconcilePrompt {
 public:
  // The connection must be open and logged in; every reference must outlive the controller.
  MasterController(TApplication& app, SDCOMConnection& connection, SClientDataSet& main,
                   TQSDBQbe& qbe, IPrompt& prompt, IMasterView& view, MasterSession session);
  MasterController(const MasterController&) = delete;
  MasterController& operator=(const MasterController&) = delete;
  ~MasterController() override;

  // Gives the main dataset the form's after-open, before-delete, before-edit and before-insert
  // handlers (the handlers it had run from them), and says itself what the server refused of
  // it (see ShowUpdateError).
  void HookMainDataset();
  // The user check on the login answer: false (with the refusal shown) for an empty session user
  // or a refused launch (element 4).
  bool CheckUser(const Variant& answer);
  // The rest of the first showing on the login answer: engine, rights, the company list, the
  // chosen company, the first load, the connection line. False when the user has no company (the
  // refusal has been shown). Throws what the server throws, and Error("Tipo de Usuario
  // Invalido") for a user-type string without a type letter.
  bool Start(const Variant& answer);
  // Applies the rights of a user-type string to the navigator, the toolbar and the menus.
  void ApplyPermissions(const std::string& userTypeString);

  // The company combo chose `code` (cmbEmpresaChange). Throws ConvertError for a code that is no
  // number, the server's Error when it refuses the company.
  void cmbEmpresaChange(const std::string& code);

  // ---- hooks of the main dataset
  void AfterOpenMaestro(TDataSet& dataSet);
  // Without delete rights: aborted silently. Otherwise "Eliminar Registro ?" (OK / cancel),
  // unless a group operation asked its own question for every row (SetAskEachDelete(false)).
  void BeforeDeleteMaestro(TDataSet& dataSet);
  void SetAskEachDelete(bool ask) { askEachDelete_ = ask; }
  void BeforeEditMaestro(TDataSet& dataSet);
  void BeforeInsertMaestro(TDataSet& dataSet);
  // Every data change of the main dataset: the record count follows it (an insert, a delete, a
  // group delete), automatic editing on, and off with the edit button disabled when the dataset
  // is empty.
  void dtsFrmDataChange();

  // The press of the query button: the first one (while Bandera is set) rebuilds the tools
  // menu's four lists from the database. Throws the server's Error.
  void DBQbe1Click();
  bool Bandera() const { return bandera_; }

  // ---- records
  void spCopiarClick();
  void SpbPegarClick();
  void SpbCortarClick();
  // "BuscarFechaServidor". Throws the server's Error.
  TDateTime BuscarFechaServidor();
  BeforePostList& ListaBeforePost() { return listaBeforePost_; }

  // ---- grid keys: true when Down on the last row (or Tab in its last column) must be swallowed
  // so that no new row starts.
  bool SwallowsNewRow(bool onLastRow) const { return onLastRow && !permissions_.Insert(); }

  // "Acerca de Quorix": the application, the program, the server's version and date from the
  // login and the client's, in an information box.
  void AcercadeQuorix1Click();
  const std::string& gStSvrVersion() const { return svrVersion_; }
  const std::string& gStSvrDate() const { return svrDate_; }
  // The session values of the login answer kept for derived windows: element 12 as it came, the
  // worker-thread count of element 14 (1 when missing or below 1), the server flag of element 15,
  // and the date format of element 13 (the application's from then on).
  const Variant& gVrValorSesion() const { return valorSesion_; }
  int gSmCantHilos() const { return cantHilos_; }
  bool gBoServidor() const { return serverFlag_; }
  const std::string& gStFormatoFecha() const { return formatoFecha_; }
  // The workstation's name (at most 50 characters) and its first IP address.
  const std::string& gStMaquina() const { return maquina_; }
  const std::string& gStDirIP() const { return dirIP_; }

  // ---- closing
  // Whatever closes the window asks first about an edit in progress of the main dataset: "Sí"
  // posts it, "No" discards it, "Cancelar" stays. True when the window may close; false to stay
  // (the post refused, or the person chose to stay). Throws what the post throws.
  bool CanClose();
  static constexpr const char* kPendingChangesQuestion =
      "El registro tiene cambios sin guardar.\n¿Desea guardarlos antes de cerrar la ventana?";

  // ---- colours and closing
  // A colour of the grid was changed by the user (the grid keeps the colours).
  void MarkColorsChanged() { colorsChanged_ = true; }
  bool ColorsChanged() const { return colorsChanged_; }
  // FormClose: when the colours were changed, "Desea Guardar La Nueva Configuración de Colores de
  // La Grilla" (yes / no); yes writes `colors` by name into `textsFile`, section "GRILLA". Then the
  // server hears that the program leaves ("ActualizarSalidas"); that failure is ignored. Throws
  // Error when the texts file cannot be written.
  void FormClose(const GridColors& colors, const std::filesystem::path& textsFile);

  // ---- state
  SDCOMConnection& Connection() const { return connection_; }
  const MasterSession& Session() const { return session_; }
  const MasterPermissions& Permissions() const { return permissions_; }
  NavigatorButtons BtnNavigator() const { return navigatorButtons_; }
  const std::vector<std::string>& ProgramVariables() const { return variables_; }
  bool FirstLoadPending() const { return firstLoad_; }
  const std::string& InfoBdeLine() const { return infoBde_; }
  // The statement as it stood after the last company change (the base of the filters).
  const std::string& FilterBase() const { return filterBase_; }
  // The alias of the main table in the main statement, or "".
  std::string MainAlias() const;
  RecordClipboard& Clipboard() { return clipboard_; }

 private:
  void FirstLoad();
  bool PositionedLoad();
  void LoadProgramVariables();
  void AsignaEmpresa(int company);
  // A record of the main dataset the server refused: its message in an error box titled with
  // what did not happen. A deletion is undone; an insert or a change stays open in edit state
  // for the person to correct or cancel, and the post stops silently (SilentAbort).
  ReconcileAction ShowUpdateError(const ReconcileErrorInfo& info) override;
  // Cancelling the correction of a refused record undoes what the server refused.
  void AfterCancelMaestro(TDataSet& dataSet);

  TApplication& app_;
  SDCOMConnection& connection_;
  SClientDataSet& main_;
  TQSDBQbe& qbe_;
  IPrompt& prompt_;
  IMasterView& view_;
  MasterSession session_;

  SClientDataSet cdsGnEmpre_{"CdsGnEmpre"};
  SClientDataSet cdsTemporal_{"CdsTemporal"};
  // The handlers the main dataset had before HookMainDataset.
  TDataSet::Event savedAfterOpen_, savedBeforeDelete_, savedBeforeEdit_, savedBeforeInsert_;
  TDataSet::Event savedAfterCancel_;
  IReconcilePrompt* savedReconcilePrompt_ = nullptr;
  bool correcting_ = false;  // the refused record is opened for correction
  bool hooked_ = false;
  bool askEachDelete_ = true;

  MasterPermissions permissions_;
  NavigatorButtons navigatorButtons_ = kMasterNavigatorButtons;  // BtnNavigator
  bool insertHiddenForAllCompanies_ = false;
  std::vector<std::string> variables_;
  std::string engine_;
  std::string svrVersion_, svrDate_;
  Variant valorSesion_;
  int cantHilos_ = 1;
  bool serverFlag_ = false;
  std::string formatoFecha_;
  std::string maquina_, dirIP_;
  std::string infoBde_;
  std::string filterBase_;
  bool firstLoad_ = true;
  bool bandera_ = true;
  bool colorsChanged_ = false;
  RecordClipboard clipboard_;
  BeforePostList listaBeforePost_;
};

}  // namespace quorix
