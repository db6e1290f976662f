// qz: the command line for users, operators and tests.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
  const char* usage;
};

// The macro exists only for this expansion, where each row becomes one initializer. A command
// added to QZ_COMMANDS thus appears in the lookup and in the help with no change here.
constexpr Command kCommands[] = {
#define QZ_COMMAND(name, fn, usage) {name, fn, usage},
    QZ_COMMANDS
#undef QZ_COMMAND
};

// Returns 2, so that a script can tell a missing or unknown command from one that ran and failed
// with 1.
int Usage() {
  std::fprintf(stderr, "usage: qz COMMAND [OPTIONS] [ARGS]\n\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Leaves out the program and command names; with argc 2 the range is empty.
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const Command& c : kCommands) {
    if (std::strcmp(c.name, argv[1]) == 0) return qz::RunGuarded(c.run, args);
  }
  std::fprintf(stderr, "qz: unknown command '%s'\n", argv[1]);
  return Usage();
}
