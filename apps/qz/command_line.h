#pragma once
// The command line of one qz command, read with CLI11 in the same way for every command: options
// (each may be given as "--name VALUE" or "--name=VALUE"; given twice, the last one counts), then
// the operands; "--" ends the options, so an operand after it may start with "-". "--help" prints
// the command's usage line and its options.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "platform/error.h"

namespace qz {

// A command line the command refuses: the message goes to stderr and the command ends with
// `status`.
class UsageError : public quorix::Error {
 public:
  UsageError(const std::string& message, int status) : quorix::Error(message), status(status) {}
  int status;
};

// Thrown once the help of a command was printed: the command ends with status 0.
struct HelpPrinted {};

class CommandLine {
 public:
  // `command` is the command's name ("eval"); `usage` is what a refused command line says.
  CommandLine(const std::string& command, std::string usage);

  // An option with a value; one whose value stays unset when not given; a repeatable one (one
  // value each time); a flag.
  CLI::Option* Option(const std::string& name, std::string& value);
  CLI::Option* Option(const std::string& name, std::optional<std::string>& value);
  // An option whose value `take` reads (what it throws ends the command).
  CLI::Option* Option(const std::string& name, std::function<void(const std::string&)> take);
  CLI::Option* Option(const std::string& name, std::vector<std::string>& values);
  CLI::Option* Flag(const std::string& name, bool& value);

  // What an option the command does not know says, with exit status 1 (by default the usage).
  std::function<std::string(const std::string& option)> unknownOption;
  // What an option without its value says, with exit status 1 (by default the usage).
  std::function<std::string(const std::string& option)> missingValue;
  // Unknown options (and, when `missingValuesToo`, options without their value) are refused with
  // "qz COMMAND: unknown option OPTION".
  void NameUnknownOptions(bool missingValuesToo);
  // The exit status of a command line refused with the usage.
  int usageStatus = 1;
  // False: an operand before "--" may not start with "-" (it is taken as an unknown option).
  bool dashOperands = true;

  // Reads `args`: the options into their variables, the rest into Operands(). Throws UsageError
  // for a command line it refuses, HelpPrinted once it printed the help that was asked for.
  void Parse(const Args& args);
  const std::vector<std::string>& Operands() const { return operands_; }
  // Throws the usage as Parse does for a refused command line.
  [[noreturn]] void Refuse() const;

 private:
  // Throws what `say` says of the option (status 1), or the usage when it says nothing.
  [[noreturn]] void Refuse(const std::function<std::string(const std::string&)>& say,
                           const std::string& option) const;

  std::string command_, usage_;
  CLI::App app_;
  std::vector<std::string> operands_;
};

// The usage line of a command in the list of commands ("eval [--var NAME=VALUE]... [--] FORMULA").
std::string CommandUsage(const std::string& command);

}  // namespace qz
