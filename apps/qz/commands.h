/*
 * Declares the entry points of the qz commands and lists them in one macro table. They share a
 * signature, taking the arguments after the command's name and returning the exit status, so
 * RunGuarded can run any of them through a function pointer. A command may throw instead of
 * printing its own failure: RunGuarded catches the exception, prints its text and picks the
 * status. The table pairs a name with a function and a usage text, which CommandUsage searches
 * when --help is asked for. UserRights is declared but has no entry, because User passes control
 * to it.
 */
#pragma once
// The commands of qz. Each lives in its own cmd_<name>.cpp; add a line here and the source to
// CMakeLists.txt.
#include <string>
#include <vector>

namespace qz {

using Args = std::vector<std::string>;

// Runs a command, printing a failure of the system to stderr with exit code 1.
int RunGuarded(int (*run)(const Args&), const Args& args);

// Ignores its arguments, so whatever follows "qz version" still prints the version and returns 0.
int Version(const Args& args);
// A TEXT that begins with a dash belongs after "--", as in "qz criteria -- -5"; CommandLine stops
// looking for options there.
int Criteria(const Args& args);
int Period(const Args& args);
// The dots after [--var NAME=VALUE] in its usage mark a repeatable option. That calls for the
// vector overload of CommandLine::Option, since with the others the last value given replaces the
// earlier ones.
int Eval(const Args& args);
// Its usage has three forms, told apart by the first word: sumafecha, encode or lastday.
int Date(const Args& args);
int Seed(const Args& args);
// Looks at the first argument before parsing anything: "grant" and "revoke" go to UserRights with
// the arguments untouched, so no password is read from standard input for them. For "add" and
// "passwd" the password line is read before the database is opened, and rights on a company are
// granted only when the company number is 0 or more.
int User(const Args& args);
// Expects the action word still in front, as User hands it over. "grant" needs both a type and
// permissions, while "revoke" is refused when both are given. A company below 0 is refused for
// either action, so 0 counts as a company number.
int UserRights(const Args& args);
int Company(const Args& args);
int Setting(const Args& args);
// Its usage puts every option in brackets, --db included, whereas seed and the client commands
// name their database or server outside brackets.
int Serve(const Args& args);
int Backup(const Args& args);
int Panel(const Args& args);
int Qbe(const Args& args);
int Export(const Args& args);
// Has two usage texts to keep in step: kFormUsage is printed when the command line is refused, the
// table entry below when --help is given. ReadFormOptions also serves the separate program that
// draws the window, so a new option reaches both programs.
int Form(const Args& args);
int Scramble(const Args& args);
int Unscramble(const Args& args);
// Needs exactly one operand; none or two are refused with the usage. One that does not read as a
// number gets its own message: "qz words abc" ends with "qz words: 'abc' is not a number".
int Words(const Args& args);
// The password is not among the options in its usage; it comes from QZ_PASSWORD or standard input,
// which keeps it out of the argument list.
int Report(const Args& args);
// A refused command line prints the usage string held inside Subscribe, while --help prints the
// table entry, so a changed option has to be written in both.
int Subscribe(const Args& args);
// The second form in its usage, --seal-password, reads a password from standard input and lists
// --settings as its one other option.
int Notify(const Args& args);

}  // namespace qz

// Code that needs the list defines QZ_COMMAND(name, fn, usage), expands QZ_COMMANDS and undefines
// QZ_COMMAND again; command_line.cpp does so to build its name and usage pairs. Entries have no
// separator between them, so the definition of QZ_COMMAND must supply the comma. Functions are
// written with qz:: so that the list can also be expanded outside the namespace. The usage leaves
// out "usage: qz ", which the help formatter puts in front: "words [--] NUMBER" prints as "usage:
// qz words [--] NUMBER". Every line but the last must end in a backslash, or the list stops there.
#define QZ_COMMANDS                                                                                                                                                                                                                            \
  QZ_COMMAND("version", qz::Version, "version")                                                                                                                                                                                                \
  QZ_COMMAND("criteria", qz::Criteria, "criteria [--] TEXT")                                                                                                                                                                                   \
  QZ_COMMAND("period", qz::Period,                                                                                                                                                                                                             \
             "period [--server DATETIME] [--client DATE] [--previous START,END] CODE")                                                                                                                                                         \
  QZ_COMMAND("eval", qz::Eval, "eval [--var NAME=VALUE]... [--] FORMULA")                                                                                                                                                                      \
  QZ_COMMAND("date", qz::Date,                                                                                                                                                                                                                 \
             "date sumafecha N UNIT DATE [--adjust] | encode Y M D | lastday DATE")                                                                                                                                                            \
  QZ_COMMAND("scramble", qz::Scramble, "scramble [--] TEXT")                                                                                                                                                                                   \
  QZ_COMMAND("unscramble", qz::Unscramble, "unscramble [--] DIGITS")                                                                                                                                                                           \
  QZ_COMMAND("words", qz::Words, "words [--] NUMBER")                                                                                                                                                                                          \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "report", qz::Report,                                                                                                                                                                                                                    \
      "report NAME --db PATH|--server H:P --user U --company N --number K --pdf FILE (password from QZ_PASSWORD or stdin)")                                                                                                                    \
  QZ_COMMAND("seed", qz::Seed,                                                                                                                                                                                                                 \
             "seed --db PATH|postgresql://... [--demo] [--schema-only] [--settings FILE]")                                                                                                                                                     \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "user", qz::User,                                                                                                                                                                                                                        \
      "user add|passwd --db PATH USER [--name NAME] [--company N --type C|D|A --permissions LETTERS] (password on stdin) | user grant --db PATH USER --company N --type C|D|A --permissions LETTERS | user revoke --db PATH USER --company N") \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "setting", qz::Setting,                                                                                                                                                                                                                  \
      "setting program --db PATH [--name TEXT] [--launch TEXT] [--help FILE] CODE | setting webservice --db PATH TYPE NUMBER ADDRESS | setting switch --db PATH [--description TEXT] PROGRAM CODE VALUE")                                      \
  QZ_COMMAND("company", qz::Company,                                                                                                                                                                                                           \
             "company add|rename --db PATH CODE NAME | company list --db PATH")                                                                                                                                                                \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "panel", qz::Panel,                                                                                                                                                                                                                      \
      "panel --db PATH|--server HOST:PORT --user U --company N [--online] [--as-of DATETIME] [--format tsv|json] (password from QZ_PASSWORD or stdin)")                                                                                        \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "qbe", qz::Qbe,                                                                                                                                                                                                                          \
      "qbe --db PATH|--server H:P --user U --company N --sql BASE [--cond FIELD=CONDITION]... [--order FIELD[:DESC]]... [--auditor] [--refrescar] [--print-sql]")                                                                              \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "export", qz::Export,                                                                                                                                                                                                                    \
      "export NAME|--sql STATEMENT --db PATH|--server H:P --user U --company N --format xlsx|sqlite|txt|xml --out FILE [--fields A,B,...] [--detail K]")                                                                                       \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "form", qz::Form,                                                                                                                                                                                                                        \
      "form NAME --db PATH|--server H:P --user U --company N [--criteria TEXT] [--format tsv|json] [--png FILE]")                                                                                                                              \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "serve", qz::Serve,                                                                                                                                                                                                                      \
      "serve [--db PATH|postgresql://...] [--listen HOST:PORT] [--tls-cert F --tls-key F] [--as-of DATETIME] [--log-level LEVEL] [--settings FILE]")                                                                                           \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "subscribe", qz::Subscribe,                                                                                                                                                                                                              \
      "subscribe add --db PATH --user U --company N --kind summary|alerts [--schedule daily|weekly:DAY|monthly:DAY] [--codes A,B,...] | subscribe remove --db PATH [--user U] NUMBER | subscribe list --db PATH [--user U]")                   \
  QZ_COMMAND(                                                                                                                                                                                                                                  \
      "notify", qz::Notify,                                                                                                                                                                                                                    \
      "notify [--db PATH|postgresql://...] [--settings FILE] [--as-of DATETIME] [--dry-run] | notify --seal-password [--settings FILE] (password on stdin)")                                                                                   \
  QZ_COMMAND("backup", qz::Backup,                                                                                                                                                                                                             \
             "backup --db PATH --out FILE (SQLite; the server may keep running)")
