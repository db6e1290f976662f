// qz eval [--var NAME=VALUE]... [--] FORMULA
// Prints VALUE<TAB>PARSEERROR<TAB>TOKENERROR: the value with %.18Lg, 0/1, the syntax error code.
#include <cstdio>
#include <map>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "engine/math_parser.h"
#include "platform/error.h"
#include "platform/variant.h"

namespace qz {

// Checks the variables first, then the operand count, and only then parses. A formula error does
// not change the exit status, which stays 0; it shows in the second and third printed columns.
int Eval(const Args& args) {
  std::vector<std::string> assignments;
  CommandLine line("eval", "usage: qz eval [--var NAME=VALUE]... [--] FORMULA");
  line.Option("--var", assignments);
  line.usageStatus = 2;
  line.dashOperands = false;
  line.unknownOption = [](const std::string& a) { return "qz eval: unknown option '" + a + "'"; };
  line.missingValue = [](const std::string&) { return "qz eval: --var needs NAME=VALUE"; };
  line.Parse(args);
  // The transparent comparator lets the parser's string_view be looked up without building a
  // string.
  std::map<std::string, long double, std::less<>> variables;
  for (const std::string& assignment : assignments) {
    // The first equals sign splits the text: "x=1=2" gives the name "x" and the value "1=2", which
    // is refused as a number. "=5" is refused for its empty name.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) {
      throw quorix::Error("qz eval: --var needs NAME=VALUE, not '" + assignment + "'");
    }
    long double value = 0;
    if (!quorix::TryStrToFloat(assignment.substr(equals + 1), value)) {
      throw quorix::Error("qz eval: '" + assignment.substr(equals + 1) + "' is not a number");
    }
    // When a name is repeated, the last value wins.
    variables[assignment.substr(0, equals)] = value;
  }
  if (line.Operands().size() != 1) line.Refuse();
  quorix::TMathParser parser;
  parser.SetOnGetVar(
      [&](quorix::TMathParser&, std::string_view name, long double& value, bool& found) {
        const auto it = variables.find(name);
        // Returning with `found` untouched tells the parser that the name is unknown.
        if (it == variables.end()) return;
        value = it->second;
        found = true;
      });
  parser.SetParseString(line.Operands()[0]);
  parser.Parse();
  std::printf("%.18Lg\t%d\t%d\n", parser.ParseValue(), parser.ParseError() ? 1 : 0,
              static_cast<int>(parser.TokenError()));
  return 0;
}

}  // namespace qz
