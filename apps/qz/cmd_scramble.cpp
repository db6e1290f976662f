// qz scramble TEXT · qz unscramble DIGITS
// Prints the scrambled form of a text (the web graph's address parameter), or the plain text
// of a scrambled one.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "platform/error.h"
#include "platform/url_scramble.h"

namespace qz {
namespace {

// The one operand; one that starts with "-" comes after "--".
std::string Operand(const Args& args, const char* command, const char* usage) {
  CommandLine line(command, std::string("usage: qz ") + usage);
  line.dashOperands = false;
  line.Parse(args);
  if (line.Operands().size() != 1) line.Refuse();
  return line.Operands()[0];
}

}  // namespace

int Scramble(const Args& args) {
  std::printf("%s\n",
              quorix::EncriptarUrl(Operand(args, "scramble", "scramble [--] TEXT")).c_str());
  return 0;
}

int Unscramble(const Args& args) {
  std::printf(
      "%s\n",
      quorix::DesencriptarURL(Operand(args, "unscramble", "unscramble [--] DIGITS")).c_str());
  return 0;
}

}  // namespace qz
