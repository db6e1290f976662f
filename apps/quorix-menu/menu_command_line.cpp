/*
 * Turns the arguments of quorix-menu into MenuOptions, from either of two layouts. Arguments in
 * the host layout are read by position and the result is ready to use. Otherwise the named options
 * are parsed, defaults filled in and values checked, and HostArguments() puts them in host order
 * as a relaunch list for the caller to run again. Help and usage errors come back as a message
 * with an exit code; nothing is printed here. LaunchTextOf() later packs the profile, permissions
 * and launch handle into one string.
 */
#include "menu_command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace quorix::menu {
namespace {

// Holds the initial values from the header, so HostArguments() can tell a changed option without
// repeating the default.
const MenuOptions kDefaults{};

// The empty test is needed because all_of() is true for an empty string. The type letter must be
// upper case: "12" with "D" passes, "12" with "d" does not.
bool IsValidProfile(const std::string& company, const std::string& type) {
  return !company.empty() &&
         std::all_of(company.begin(), company.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         (type == "C" || type == "D" || type == "A");
}

// Options every form accepts after the positional arguments.
void AddCommonOptions(CLI::App& app, MenuOptions& o) {
  app.add_option("--permissions", o.permissions, "nine permission letters S/N")
      ->check([](const std::string& p) {
        const bool ok = p.size() == 9 && std::all_of(p.begin(), p.end(),
                                                     [](char c) { return c == 'S' || c == 'N'; });
        // CLI11 takes an empty string from a check as success and any other text as the error.
        return ok ? std::string() : std::string("nine letters S or N");
      });
  app.add_option("--criteria", o.criteria, "initial criteria of the master form");
  app.add_option("--db", o.database, "database of the in-process server (QUORIX_DB)");
  app.add_option("--plugin", o.plugin, "path of the plug-in library");
  app.add_option("--form", o.form,
                 "open the maintenance window NAME (QOpOpenFormW) instead of the panel");
  app.add_option("--png", o.png,
                 "render the panel (or the --form window) to the PNG FILE and end; works without "
                 "a display");
  app.add_flag("--password-stdin", o.passwordStdin, "read the password from stdin");
  app.add_flag("--no-handoff", o.noHandOff, "launch without the menu's hand-offs");
}

// CLI11 takes arguments from the back of the vector, so they are reversed first: --db x is passed
// as x, --db. The vector is a copy, so the caller's list keeps its order.
void Run(CLI::App& app, std::vector<std::string> args, ParsedCommandLine& out) {
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    out.exitCode = e.get_exit_code();
    // CLI11 reports --help as an exception too. It keeps exit code 0 and yields the help text,
    // while every other parse error ends with 2.
    out.message = e.get_name() == "CallForHelp" ? app.help() : app.get_name() + ": " + e.what();
    if (e.get_name() != "CallForHelp") out.exitCode = 2;
  }
}

}  // namespace

ParsedCommandLine ParseMenuCommandLine(const std::vector<std::string>& args,
                                       const std::string& defaultUser) {
  ParsedCommandLine out;
  MenuOptions& o = out.options;
  // The first seven arguments must all be present, non-empty and without a leading dash. Anything
  // else goes to the options parser below, which declares no positional arguments.
  const bool hostLayout =
      args.size() >= 7 && std::none_of(args.begin(), args.begin() + 7, [](const std::string& a) {
        return a.empty() || a[0] == '-';
      });
  if (hostLayout) {
    o.program = args[0];
    o.kind = args[1];
    o.server = args[2];
    o.mode = args[3];
    o.user = args[4];
    o.session = args[5];
    const std::string& profile = args[6];
    // The last character is the user type and the rest the company: "12D" gives "12" and "D". A
    // lone "D" leaves the company empty, which the check below refuses.
    o.company = profile.substr(0, profile.empty() ? 0 : profile.size() - 1);
    o.userType = profile.empty() ? "" : profile.substr(profile.size() - 1);
    CLI::App app("quorix-menu: opens a Quorix program as the suite's menu does", "quorix-menu");
    AddCommonOptions(app, o);
    Run(app, std::vector<std::string>(args.begin() + 7, args.end()), out);
    // A message from the parser, help included, takes precedence over the profile check.
    if (!out.message && !IsValidProfile(o.company, o.userType)) {
      out.message = "quorix-menu: PROFILE must be the company digits and a user type C, D or A";
      out.exitCode = 2;
    }
    return out;
  }

  CLI::App app("quorix-menu: opens a Quorix program as the suite's menu does.\n"
               "Host layout: quorix-menu PROGRAM KIND SERVER MODE USER SESSION PROFILE [OPTIONS]\n"
               "The password comes from QZ_PASSWORD, --password-stdin or a prompt.",
               "quorix-menu");
  // capture_default_str() takes the value the field holds now, so the help shows the initial
  // values from the header.
  app.add_option("--program", o.program, "program to open (lib<PROGRAM>.so)")
      ->capture_default_str();
  app.add_option("--kind", o.kind, "connection kind: DCOM = network server, else in-process")
      ->capture_default_str();
  app.add_option("--server", o.server, "HOST:PORT of the application server")
      ->capture_default_str();
  app.add_option("--user", o.user, "user code (default: the system user name)");
  app.add_option("--company", o.company, "company code")->capture_default_str();
  app.add_option("--type", o.userType, "user type C, D or A (auditor)")->capture_default_str();
  app.add_option("--session", o.session, "session text handed to the program");
  bool history = false;
  bool online = false;
  auto* historyFlag =
      app.add_flag("--history", history, "open on the stored history instead of recalculating");
  // Giving both flags is a usage error. --online alone changes nothing, since the mode already
  // starts as ONLINE.
  app.add_flag("--online", online, "recalculate on opening (the default)")->excludes(historyFlag);
  AddCommonOptions(app, o);
  Run(app, args, out);
  if (out.message) return out;
  if (history) o.mode = "HISTORIA";
  if (o.user.empty()) o.user = defaultUser;
  // The session needs some text, because an empty argument among the first seven would keep the
  // next run from recognising the host layout.
  if (o.session.empty()) o.session = "menu";
  if (!IsValidProfile(o.company, o.userType)) {
    out.message = "quorix-menu: --company must be digits and --type one of C, D, A";
    out.exitCode = 2;
    return out;
  }
  // These values become positional arguments, where an empty one would break the layout in the
  // same way.
  if (o.user.empty() || o.program.empty() || o.kind.empty() || o.server.empty()) {
    out.message = "quorix-menu: --user, --program, --kind and --server must not be empty";
    out.exitCode = 2;
    return out;
  }
  out.relaunch = HostArguments(o);
  return out;
}

// The first seven entries must keep the order in which ParseMenuCommandLine() reads args[0] to
// args[6]. An option added to AddCommonOptions() must be passed on here as well, or it is lost
// when the menu runs itself again.
std::vector<std::string> HostArguments(const MenuOptions& o) {
  std::vector<std::string> a{
      o.program, o.kind, o.server, o.mode, o.user, o.session, o.company + o.userType};
  if (o.permissions != kDefaults.permissions) a.insert(a.end(), {"--permissions", o.permissions});
  if (!o.criteria.empty()) a.insert(a.end(), {"--criteria", o.criteria});
  if (!o.database.empty()) a.insert(a.end(), {"--db", o.database});
  if (!o.plugin.empty()) a.insert(a.end(), {"--plugin", o.plugin});
  if (!o.form.empty()) a.insert(a.end(), {"--form", o.form});
  if (!o.png.empty()) a.insert(a.end(), {"--png", o.png});
  if (o.passwordStdin) a.push_back("--password-stdin");
  if (o.noHandOff) a.push_back("--no-handoff");
  return a;
}

// There are no separators: the type letter ends the company digits, the permissions are nine
// letters, and the rest is the handle. Company 1, type D, default permissions and handle 42 give
// "1DSSSSSSSSS42".
std::string LaunchTextOf(const MenuOptions& o, long long handle) {
  return o.company + o.userType + o.permissions + std::to_string(handle);
}

}  // namespace quorix::menu
