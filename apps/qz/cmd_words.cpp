// qz words [--] NUMBER
// Prints the number in Spanish words, as the reports' ValorEscrito writes it.
#include <cstdio>
#include <string>

#include "commands.h"
#include "framework/report/valor_escrito.h"
#include "platform/error.h"
#include "platform/variant.h"

namespace qz {

int Words(const Args& args) {
  const std::size_t first = !args.empty() && args[0] == "--" ? 1 : 0;
  if (args.size() != first + 1 || (first == 0 && args[0].size() > 1 && args[0][0] == '-' &&
                                   !(args[0][1] >= '0' && args[0][1] <= '9'))) {
    throw quorix::Error("usage: qz words [--] NUMBER");
  }
  long double value = 0;
  if (!quorix::TryStrToFloat(args[first], value)) {
    throw quorix::Error("qz words: '" + args[first] + "' is not a number");
  }
  std::printf("%s\n", quorix::ValorEscrito(value).c_str());
  return 0;
}

}  // namespace qz
