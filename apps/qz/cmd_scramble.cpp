// qz scramble TEXT · qz unscramble DIGITS
// Prints the scrambled form of a text (the web graph's address parameter), or the plain text
// of a scrambled one.
#include <cstdio>
#include <string>

#include "commands.h"
#include "platform/error.h"
#include "platform/url_scramble.h"

namespace qz {
namespace {

// The one operand, after an optional "--".
const std::string& Operand(const Args& args, const char* usage) {
  const std::size_t first = !args.empty() && args[0] == "--" ? 1 : 0;
  if (args.size() != first + 1 || (first == 0 && args[0].size() > 1 && args[0][0] == '-')) {
    throw quorix::Error(std::string("usage: qz ") + usage);
  }
  return args[first];
}

}  // namespace

int Scramble(const Args& args) {
  std::printf("%s\n", quorix::EncriptarUrl(Operand(args, "scramble [--] TEXT")).c_str());
  return 0;
}

int Unscramble(const Args& args) {
  std::printf("%s\n", quorix::DesencriptarURL(Operand(args, "unscramble [--] DIGITS")).c_str());
  return 0;
}

}  // namespace qz
