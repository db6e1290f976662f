/*
 * Opens a client command's connection and logs it in, for a local database or a running server
 * alike. ClientSession::Start runs the steps in order: ConnectClient installs a transport, opens
 * the connection and returns its kind, which LoginClient then sends with the credentials. The
 * login answer is kept as a variant array that UserTypeOf reads later by position. With a local
 * database the transport points into the ApplicationServer held by the session, so that object
 * must outlive the connection.
 */
#include "client_login.h"

#include <cstdlib>
#include <iostream>
#include <vector>

#include "framework/master/master_permissions.h"
#include "network/client_network_options.h"
#include "network/network_app_server.h"
#include "platform/error.h"
#include "platform/variant.h"
#include "server/server_settings.h"

namespace qz {

// The line keeps references to `options`, which must therefore live until the parse is over. The
// company is converted during the parse; if it is not given it stays -1 and Complete() is false.
void AddClientOptions(CommandLine& line, ClientOptions& options) {
  line.Option("--db", options.db);
  line.Option("--server", options.server);
  line.Option("--user", options.user);
  line.Option("--company",
              [&options](const std::string& v) { options.company = quorix::StrToInt(v); });
}

std::string Password() {
  // A variable that is set but empty counts as an empty password, and stdin is not read.
  if (const char* p = std::getenv("QZ_PASSWORD")) return p;
  std::string line;
  std::getline(std::cin, line);
  // getline removes only the newline, so a line ending in CR LF, "abc\r\n", arrives as "abc\r" and
  // would be sent with the extra character.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string ConnectClient(quorix::SDCOMConnection& connection, const std::string& db,
                          const std::string& server, const std::string& asOf,
                          std::unique_ptr<quorix::ApplicationServer>& local) {
  if (!db.empty()) {
    quorix::ServerSettings settings = quorix::LoadServerSettings(quorix::LocalSettingsPath());
    if (!asOf.empty()) settings.asOf = quorix::ParseDateTime(asOf);
    local = std::make_unique<quorix::ApplicationServer>(db, std::move(settings));
    quorix::ApplicationServer* app = local.get();
    connection.SetTransport([app](const quorix::SDCOMConnection&) { return app->Connect(); });
    connection.SetLocalDatabase(db);
  } else {
    const quorix::NetworkOptions options = quorix::ClientNetworkOptions();
    // Captured by value, because the connection keeps the lambda after this function has returned.
    connection.SetTransport([server, options](const quorix::SDCOMConnection&) {
      return std::make_unique<quorix::NetworkAppServer>(server, options);
    });
  }
  connection.Open();
  return db.empty() ? "DCOM" : "BRIDGE";
}

quorix::Variant LoginClient(quorix::SDCOMConnection& connection, const std::string& user,
                            const std::string& password, int company, const std::string& kind,
                            const std::string& command) {
  // CallMethod takes the vector by reference and the results are read back from it: args[1] starts
  // as an empty array and receives the answer, args[2] receives the error text.
  std::vector<quorix::Variant> args = {
      quorix::VarArrayOf({quorix::Variant("qz"), quorix::Variant(user), quorix::Variant(password),
                          quorix::Variant("C"), quorix::Variant(company), quorix::Variant("QZelmi"),
                          quorix::Variant("127.0.0.1"), quorix::Variant(kind)}),
      quorix::Variant(quorix::VariantArray(0, -1)), quorix::Variant(std::string())};
  const int code = connection.AppServer().CallMethod("ProgramLogin", args).AsInteger();
  if (code == 1) throw quorix::Error("Error al iniciar sesión: " + quorix::VarToStr(args[2]));
  if (code == 2)
    throw quorix::Error("qz " + command + ": the server asks for the menu's launch hand-off");
  // A launch from the command line carries no launch handle, so it never matches one: when the
  // server asks to refuse unmatched launches (a company without rights), the command is refused.
  const quorix::Variant& answer = args[1];
  // Offsets count from the array's low bound. More than 4 elements guarantees that both offset 4,
  // the refusal flag, and offset 3, its message, exist.
  if (answer.IsArray() && answer.AsArray().Count() > 4 &&
      answer.AsArray()[answer.AsArray().LowBound() + 4].AsBoolean()) {
    throw quorix::Error(quorix::VarToStr(answer.AsArray()[answer.AsArray().LowBound() + 3]));
  }
  return answer;
}

void ClientSession::Start(quorix::SDCOMConnection& connection, const ClientOptions& options,
                          const std::string& command, const std::string& asOf) {
  kind = ConnectClient(connection, options.db, options.server, asOf, local);
  answer = LoginClient(connection, options.user, Password(), options.company, kind, command);
}

std::string UserTypeOf(const quorix::Variant& answer) {
  // A count above 11 is needed for offset 11 to exist; a shorter answer is handed on as an empty
  // string, and PermissionsOf decides what that means.
  const bool has = answer.IsArray() && answer.AsArray().Count() > 11;
  return quorix::PermissionsOf(
             has ? quorix::VarToStr(answer.AsArray()[answer.AsArray().LowBound() + 11]) : "")
      .userType;
}

}  // namespace qz
