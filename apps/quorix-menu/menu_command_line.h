#pragma once
// The command line of quorix-menu. Its first seven arguments are the host command line that the
// plug-in reads (the fourth is the mode, "ONLINE" for a recalculation; the seventh the company
// and user type, whose "A" marks an auditor), so the menu always runs with them in place:
//
//   quorix-menu PROGRAM KIND SERVER MODE USER SESSION PROFILE [OPTIONS]
//
// A friendlier form with options only (--user, --company, ...) is turned into that layout and
// the menu runs itself again with it.

#include <optional>
#include <string>
#include <vector>

namespace quorix::menu {

struct MenuOptions {
  std::string program = "QZelmi";    // 1: the plug-in to open (lib<PROGRAM>.so)
  std::string kind = "BRIDGE";       // 2: "DCOM" = network server, anything else = in-process
  std::string server = "localhost";  // 3: HOST:PORT of the server for "DCOM"
  std::string mode = "ONLINE";       // 4: "ONLINE" recalculates, "HISTORIA" shows the history
  std::string user;                  // 5: user code
  std::string session;               // 6: the menu's session text, handed on unchanged
  std::string company = "1";         //    7 is PROFILE = company digits + user type letter
  std::string userType = "D";        //    "C", "D" or "A"
  std::string permissions = "SSSSSSSSS";
  std::string criteria;  // initial criteria of the master form
  std::string database;  // bridge database (sets QUORIX_DB)
  std::string plugin;    // explicit path of the plug-in library
  std::string form;      // a maintenance window to open by name instead of the panel
  std::string png;       // render the window to this PNG file and close it (no display needed)
  bool passwordStdin = false;  // read the password from the first line of stdin
  bool noHandOff = false;      // launch without writing the menu's hand-offs
};

struct ParsedCommandLine {
  MenuOptions options;
  // Set when the arguments were not in the host layout: run again with these (argv[1..]).
  std::optional<std::vector<std::string>> relaunch;
  // Set for --help or a usage error: print it and exit with `exitCode`.
  std::optional<std::string> message;
  int exitCode = 0;
};

// Parses argv[1..]. `defaultUser` stands for a missing --user.
ParsedCommandLine ParseMenuCommandLine(const std::vector<std::string>& args,
                                       const std::string& defaultUser);

// The host layout of the options: the seven positional arguments followed by the options that
// differ from their defaults.
std::vector<std::string> HostArguments(const MenuOptions& options);

// The launch text of the plug-in: company digits, user type, permissions, launch handle.
std::string LaunchTextOf(const MenuOptions& options, long long handle);

}  // namespace quorix::menu
