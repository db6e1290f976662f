#pragma once
// What the qz commands that act as a client share: the password, and a connection to a local
// database (the in-process server) or to a running server, logged in as a user in a company.

#include <memory>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "data/dcom_connection.h"
#include "server/app_server.h"

namespace qz {

// The options every client command takes: --db PATH | --server HOST:PORT, --user U, --company N.
struct ClientOptions {
  std::string db, server, user;
  int company = -1;
  // One of --db and --server, a user and a company were given.
  bool Complete() const { return db.empty() != server.empty() && !user.empty() && company >= 0; }
};
// Adds the client options to a command's line, read into `options`.
void AddClientOptions(CommandLine& line, ClientOptions& options);

// QZ_PASSWORD, else one line of stdin.
std::string Password();

// Points the connection at the local database `db` (kept alive in `local`; `asOf` fixes its
// clock when not empty) or at the server `server` (HOST:PORT), and opens it. Returns the
// connection kind the login names: "BRIDGE" or "DCOM".
std::string ConnectClient(quorix::SDCOMConnection& connection, const std::string& db,
                          const std::string& server, const std::string& asOf,
                          std::unique_ptr<quorix::ApplicationServer>& local);

// "ProgramLogin" as program QZelmi; throws Error when the server refuses the login or the launch
// (a company without rights), with the command's name heading the message when the server asks
// for the menu's hand-off. Returns the login answer.
quorix::Variant LoginClient(quorix::SDCOMConnection& connection, const std::string& user,
                            const std::string& password, int company, const std::string& kind,
                            const std::string& command);

// A client command's session: the connection opened as the client options say and logged in with
// Password(). Declare it before the connection it starts: its local server must outlive it.
struct ClientSession {
  // Connects as ConnectClient does and logs in as LoginClient does, `command` naming the command
  // in its messages; throws what they throw.
  void Start(quorix::SDCOMConnection& connection, const ClientOptions& options,
             const std::string& command, const std::string& asOf = "");

  std::unique_ptr<quorix::ApplicationServer> local;  // the in-process server of --db
  std::string kind;                                  // "BRIDGE" or "DCOM"
  quorix::Variant answer;                            // the login answer
};

// The user type ("C", "D" or "A", the auditor) of the user-type string of a login answer
// (element 11). Throws Error("Tipo de Usuario Invalido") when it has no type letter.
std::string UserTypeOf(const quorix::Variant& answer);

}  // namespace qz
