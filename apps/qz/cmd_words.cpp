// qz words [--] NUMBER
// Prints the number in Spanish words, as the reports' ValorEscrito writes it.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "framework/report/valor_escrito.h"
#include "platform/error.h"
#include "platform/variant.h"

namespace qz {

int Words(const Args& args) {
  CommandLine line("words", "usage: qz words [--] NUMBER");
  line.Parse(args);
  if (line.Operands().size() != 1) line.Refuse();
  const std::string& number = line.Operands()[0];
  long double value = 0;
  if (!quorix::TryStrToFloat(number, value)) {
    throw quorix::Error("qz words: '" + number + "' is not a number");
  }
  std::printf("%s\n", quorix::ValorEscrito(value).c_str());
  return 0;
}

}  // namespace qz
