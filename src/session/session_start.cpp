/*
 * Starts a program's session: copies the launch values, configures and opens the connection, logs
 * in, takes the hand-offs and then checks the user. The login answer is kept in a member and read
 * by position, counted from its low bound, by the user check and the company list, so the login
 * has to come first. The company list is filled before one is selected, and the selection sets the
 * application's tag, from which the current company is read. Failures of the login steps are
 * thrown, while a refusal by the check is shown and returned as false.
 */
#include "session/session_start.h"

#include <algorithm>

#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/workstation.h"
#include "session/application.h"
#include "session/comma_text.h"
#include "session/hand_off_library.h"
#include "session/hand_offs.h"
#include "session/launch_text.h"

namespace quorix {
namespace {

constexpr const char* kKindDcom = "DCOM";
constexpr const char* kErrorCaption = "Error";

// Overwrites a secret before its buffer goes.
void Wipe(std::string& secret) {
  secret.assign(secret.size(), '\0');
  secret.clear();
}

// Deletes the launch handle key when the user check ends, however it ends, so a launch handle
// is used once.
class LaunchKeyConsumer {
 public:
  explicit LaunchKeyConsumer(std::string key) : key_(std::move(key)) {}
  ~LaunchKeyConsumer() {
    try {
      Registry registry;
      registry.DeleteKey(key_);
    } catch (const std::exception&) {
      // The check's own outcome stands; a registry that cannot be written fails it elsewhere.
    }
  }
  LaunchKeyConsumer(const LaunchKeyConsumer&) = delete;
  LaunchKeyConsumer& operator=(const LaunchKeyConsumer&) = delete;

 private:
  std::string key_;
};

}  // namespace

// Leaves localDatabase unset, so a bridge connection gets an empty database path unless the caller
// assigns one.
SessionServices SessionServices::Defaults(decltype(openServer) openServer) {
  SessionServices s;
  s.openServer = std::move(openServer);
  s.takeHandOffText = TakeHandOffText;
  s.addresses = WorkstationAddresses;
  s.hostArgument = ParamStr;
  s.osUserName = OsUserName;
  return s;
}

SessionStart::SessionStart(TApplication& app, const LaunchParams& launch, SessionServices services,
                           SDCOMConnection& connection)
    : app_(app), launch_(launch), services_(std::move(services)), connection_(connection) {}

SessionStart::~SessionStart() { Wipe(gStPassUsua); }

std::string SessionStart::gStCodiEmpr() const { return std::to_string(app_.Tag()); }

bool SessionStart::Open(const std::string& program) {
  Login(program);
  const VariantArray& answer = answer_.AsArray();
  if (!ValidarUsuario(answer[answer.LowBound() + 3], answer[answer.LowBound() + 4])) {
    app_.Terminate();
    return false;
  }

  // Needs the type position that the login took from the launch text: "12C" at its start gives 3.
  gBoUsuaAudi = IsAuditorArgument(services_.hostArgument(7), gSmPosTipUs);
  return true;
}

void SessionStart::OpenForWindow(const std::string& program) {
  Login(program);
  gBoUsuaAudi = IsAuditorArgument(services_.hostArgument(7), gSmPosTipUs);
}

void SessionStart::Login(const std::string& program) {
  gStNombProg = program;
  PrepararSesion();
  connection_.SetConnected(true);
  if (launch_.gStTipoConex != kKindDcom) {
    // A bridge connection carries no computer name, so the kind and the real server name go to the
    // bridge by this call, ahead of the login.
    std::vector<Variant> args{Variant(launch_.gStTipoConex), Variant(launch_.gStServidor)};
    connection_.AppServer().CallMethod("Set_Appserver", args);
  }

  int code = 0;
  answer_ = ProgramLogin(code);

  // The hand-offs are taken (and cleared) whatever the login code.
  const std::string handOff = services_.takeHandOffText ? services_.takeHandOffText() : "";
  const std::string registryHandOff = TakeRegistryHandOff();
  // Code 2 is accepted when either hand-off held text; only both empty refuse the launch. Code 1
  // has already thrown in ProgramLogin.
  if (handOff.empty() && registryHandOff.empty() && code == 2) {
    throw Error(
        "No ha ejecutado el programa a través del Menú QUORIX HCM o el tiempo de sesión ha sido "
        "superado.");
  }
}

void SessionStart::PrepararSesion() {
  gStCodiUsuaSys = Trim(services_.osUserName());
  gStCodiUsua.clear();
  Wipe(gStPassUsua);
  gStCodiEmprOrg.clear();
  if (!launch_.gStUsuaHost.empty()) gStCodiUsua = launch_.gStUsuaHost;
  if (!launch_.gStPassHost.empty()) gStPassUsua = launch_.gStPassHost;
  // "12C" followed by the permissions gives company "12", position 3 and type "C"; a text without
  // a type letter throws here, before anything is connected.
  launchText_ = ParseLaunchText(launch_.gStEmprTipo);
  if (!launch_.gStEmprTipo.empty()) {
    gSmPosTipUs = launchText_.typePosition;
    gStCodiEmprOrg = launchText_.company;
    gStTipoUsuario = launchText_.userType;
  }
  ConfigurarConexion();
}

void SessionStart::ConfigurarConexion() {
  SDCOMConnection& c = connection_;
  const ServerIdentity& id = launch_.server;
  // The DCOM identity is set first and the bridge values cleared, so nothing of an earlier
  // configuration remains; any other kind then overwrites them.
  c.SetComputerName(launch_.gStServidor);
  c.SetServerGUID(id.dcomGuid);
  c.SetServerName(id.dcomName);
  c.SetServerGUIDNet("");
  c.SetServerNameNet("");
  c.SetPublicKeyToken("");
  if (launch_.gStTipoConex != kKindDcom) {
    c.SetComputerName("");
    c.SetServerGUID(id.bridgeGuid);
    c.SetServerGUIDNet(id.bridgeGuid);
    c.SetServerName(id.bridgeName);
    c.SetServerNameNet(id.bridgeName);
    c.SetPublicKeyToken(id.bridgePublicToken);
  }
  const std::string kind = launch_.gStTipoConex;
  const std::string server = launch_.gStServidor;
  auto open = services_.openServer;
  // Captures copies of the opener and both texts, so the transport does not depend on this object
  // still existing when it is called.
  c.SetTransport([open, kind, server](const SDCOMConnection&) { return open(kind, server); });
  c.SetLocalDatabase(kind != kKindDcom && services_.localDatabase ? services_.localDatabase()
                                                                  : std::string());
}

Variant SessionStart::ProgramLogin(int& code) {
  const std::vector<std::string> addresses = services_.addresses();
  // The login names the first address, so an empty list stops the start before ProgramLogin is
  // called.
  if (addresses.empty()) throw Error("Índice de lista fuera de rango (0)");
  // The server receives these by position; the password must stay at index 2, where it is blanked
  // after the call.
  std::vector<Variant> login{Variant(launch_.gStSesionHost),
                             Variant(gStCodiUsua),
                             Variant(gStPassUsua),
                             Variant(gStTipoUsuario),
                             Variant(StrToInt(gStCodiEmprOrg)),
                             Variant(gStNombProg),
                             Variant(addresses.front()),
                             Variant(launch_.gStTipoConex)};
  // The second and third arguments are filled by the call: the answer array, initially empty with
  // bounds 0 to -1, and the error text.
  std::vector<Variant> args{VarArrayOf(std::move(login)), Variant(VariantArray(0, -1)),
                            Variant(std::string())};
  const Variant result = connection_.AppServer().CallMethod("ProgramLogin", args);
  // The login data carried the password; it is not kept beyond the call.
  if (args[0].IsArray() && args[0].AsArray().Count() > 2) {
    VariantArray& sent = args[0].AsArray();
    sent[sent.LowBound() + 2] = Variant(std::string());
  }
  code = result.AsInteger();
  if (code == 1) throw Error("Error al iniciar sesión: " + VarToStr(args[2]));
  return args[1];
}

std::string SessionStart::TakeRegistryHandOff() {
  Registry registry;
  if (!registry.OpenKey(kHandOffKey, false)) return {};
  std::string text = registry.ReadString(kHandOffValue);
  registry.WriteString(kHandOffValue, "");
  return text;
}

bool SessionStart::ValidarUsuario(const Variant& message, const Variant& refuse) {
  if (gStCodiUsua.empty()) {
    app_.Prompt().ShowError("Quorix\rNo Existe Usuario de Conexión a Quorix!!", kErrorCaption);
    return false;
  }
  const std::string key = LaunchKey(gStNombProg);
  // Declared before the registry object, so it is destroyed after it, and the key is deleted on
  // every return or throw below.
  const LaunchKeyConsumer consume(key);

  Registry registry;
  bool matches = false;
  if (registry.OpenKey(key, false)) {
    matches = registry.ReadInteger("HANDLE") == LaunchHandleNumber(launchText_);
  }
  registry.CloseKey();
  gHandleTareas = 0;
  if (registry.OpenKey(key, false) && registry.ValueExists("ADMON")) {
    gHandleTareas = registry.ReadInteger("ADMON");
  }

  // A launch from the menu passes on its matching handle, unless the server refused a company
  // the user does not have and opened no session (session number 0): no call of the panel would
  // be answered. (A user without any company goes on to the panel's own message for that.)
  const VariantArray& answer = answer_.AsArray();
  const int low = answer.LowBound();
  // Element 12 exists only in an answer of at least 13 elements; a shorter one never counts as a
  // refused company.
  const bool refusedCompany = answer.HighBound() >= low + 12 && answer[low + 6].AsBoolean() &&
                              answer[low + 12].IsNumeric() && answer[low + 12].AsInt64() == 0;
  // No refusal passes whatever the handle. With a refusal, a matching handle still passes, except
  // with element 6 true and session number 0.
  if (!refuse.AsBoolean() || (matches && !refusedCompany)) return true;

  std::string text;
  if (message.Type() == VarType::Text || message.IsNumeric()) text = message.AsString();
  if (Trim(text).empty()) text = "Verifique Permisos de Usuarios y Empresas. Bloqueado Acceso!";
  app_.Prompt().ShowError("Quorix\r" + text, kErrorCaption);
  return false;
}

bool SessionStart::FillCompanies(ICompanyBox& box) {
  const VariantArray& answer = answer_.AsArray();
  const int low = answer.LowBound();
  bool filled = false;
  if (answer.HighBound() >= low + 8 && answer[low + 6].AsBoolean()) {
    std::vector<std::string> codes = ParseCommaText(VarToStr(answer[low + 7]));
    std::vector<std::string> names = ParseCommaText(VarToStr(answer[low + 8]));
    // Three codes with two names give two pairs; the unpaired code is dropped.
    const size_t pairs = std::min(codes.size(), names.size());
    codes.resize(pairs);
    names.resize(pairs);
    box.SetCompanies(codes, names);
    filled = pairs > 0;
  }
  if (!filled) {
    app_.Prompt().ShowError("No encontró el archivo del sistema de empresas. Verifique!!!", "");
  }
  return filled;
}

void SessionStart::SelectCompany(ICompanyBox& box) {
  const std::vector<std::string> codes = box.CompanyCodes();
  int index = 0;
  // Codes are compared as text, so "01" does not match "1"; the first equal code wins, otherwise
  // index 0 stays.
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == gStCodiEmprOrg) {
      index = static_cast<int>(i);
      break;
    }
  }
  box.SelectCompany(index);
  // The box must hold a company here, so FillCompanies has to have returned true.
  app_.SetTag(StrToInt(codes[index]));
}

}  // namespace quorix
