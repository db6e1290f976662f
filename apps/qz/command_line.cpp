/*
 * Wraps a CLI11 parser so that the qz commands read options, operands and --help alike. A command
 * binds its variables with Option and Flag, sets the public switches, and then calls Parse, which
 * fills those variables through references; they must outlive the call. Results leave Parse as
 * exceptions when the command should not go on: HelpPrinted after the help, UsageError for a
 * refusal.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdio>

namespace qz {
namespace {

struct UsageLine {
  const char* name;
  const char* usage;
};

constexpr UsageLine kUsages[] = {
#define QZ_COMMAND(name, fn, usage) {name, usage},
    QZ_COMMANDS
#undef QZ_COMMAND
};

// The help of a command: its usage line, then CLI11's list of options.
class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(std::string usage) : usage_(std::move(usage)) {}
  std::string make_usage(const CLI::App*, std::string) const override {
    return "usage: qz " + usage_ + "\n";
  }

 private:
  std::string usage_;
};

}  // namespace

// The first entry with the name wins; a name not in the table comes back unchanged, so help still
// has a line to print.
std::string CommandUsage(const std::string& command) {
  for (const UsageLine& u : kUsages)
    if (command == u.name) return u.usage;
  return command;
}

CommandLine::CommandLine(const std::string& command, std::string usage)
    : command_(command), usage_(std::move(usage)), app_("", "qz " + command) {
  app_.formatter(std::make_shared<HelpFormatter>(CommandUsage(command)));
  app_.set_help_flag("--help", "prints this help");
  // Must precede the add_option calls, since CLI11 copies these defaults into an option when it is
  // created.
  app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app_.add_option("operands", operands_)->group("");
}

CLI::Option* CommandLine::Option(const std::string& name, std::string& value) {
  // Drops the built-in flag first; CLI11 refuses two options with the same name.
  if (name == "--help") app_.set_help_flag();  // the command's own option
  return app_.add_option(name, value);
}

CLI::Option* CommandLine::Option(const std::string& name, std::optional<std::string>& value) {
  return Option(name, [&value](const std::string& v) { value = v; });
}

CLI::Option* CommandLine::Option(const std::string& name,
                                 std::function<void(const std::string&)> take) {
  if (name == "--help") app_.set_help_flag();
  return app_.add_option_function<std::string>(name, std::move(take));
}

CLI::Option* CommandLine::Option(const std::string& name, std::vector<std::string>& values) {
  // One value per occurrence keeps "--var A=1 FORMULA" from taking FORMULA as a second value.
  return app_.add_option(name, values)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

CLI::Option* CommandLine::Flag(const std::string& name, bool& value) {
  return app_.add_flag(name, value);
}

void CommandLine::NameUnknownOptions(bool missingValuesToo) {
  unknownOption = [command = command_](const std::string& option) {
    return "qz " + command + ": unknown option " + option;
  };
  if (missingValuesToo) missingValue = unknownOption;
}

void CommandLine::Refuse() const { throw UsageError(usage_, usageStatus); }

void CommandLine::Refuse(const std::function<std::string(const std::string&)>& say,
                         const std::string& option) const {
  if (!say) Refuse();
  throw UsageError(say(option), 1);
}

void CommandLine::Parse(const Args& args) {
  const auto marker = std::find(args.begin(), args.end(), "--");
  // CLI11's vector overload consumes arguments from the back.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app_.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", app_.help().c_str());
    throw HelpPrinted{};
  } catch (const CLI::ParseError& e) {
    for (const std::string& extra : app_.remaining())
      if (extra.size() > 1 && extra[0] == '-') Refuse(unknownOption, extra);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
      // The option lacking its value is taken to be the last argument before "--", or the last of
      // all without one.
      const std::string& last =
          marker == args.begin() || args.empty() ? std::string() : *std::prev(marker);
      Refuse(missingValue, last);
    }
    Refuse();
  }
  if (!dashOperands) {
    for (const std::string& operand : operands_) {
      if (operand.size() < 2 || operand[0] != '-') continue;
      // Searches only up to "--", so a dashed operand found solely after it is accepted.
      if (std::find(args.begin(), marker, operand) != marker) Refuse(unknownOption, operand);
    }
  }
}

}  // namespace qz
