// qz eval [--var NAME=VALUE]... [--] FORMULA
// Prints VALUE<TAB>PARSEERROR<TAB>TOKENERROR: the value with %.18Lg, 0/1, the syntax error code.
#include <cstdio>
#include <map>
#include <string>

#include "commands.h"
#include "engine/math_parser.h"
#include "platform/error.h"
#include "platform/variant.h"

namespace qz {

// Leading options are consumed up to "--" or the first argument that is empty or lacks a '-',
// after which exactly one argument, the formula, must remain. A formula such as -2+3 therefore
// needs "--" before it, or it is refused as an unknown option.
int Eval(const Args& args) {
  // std::less<> allows a lookup by the callback's string_view without building a string.
  std::map<std::string, long double, std::less<>> variables;
  std::size_t i = 0;
  for (; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i) {
    if (args[i] == "--") {
      ++i;
      break;
    }
    if (args[i] != "--var") throw quorix::Error("qz eval: unknown option '" + args[i] + "'");
    if (++i == args.size()) throw quorix::Error("qz eval: --var needs NAME=VALUE");
    const std::string& assignment = args[i];
    const std::size_t equals = assignment.find('=');
    // The split is at the first '=', and a position of 0 would mean an empty name.
    if (equals == std::string::npos || equals == 0) {
      throw quorix::Error("qz eval: --var needs NAME=VALUE, not '" + assignment + "'");
    }
    long double value = 0;
    if (!quorix::TryStrToFloat(assignment.substr(equals + 1), value)) {
      throw quorix::Error("qz eval: '" + assignment.substr(equals + 1) + "' is not a number");
    }
    // When a name is given twice, the last value wins.
    variables[assignment.substr(0, equals)] = value;
  }
  if (args.size() != i + 1) {
    std::fprintf(stderr, "usage: qz eval [--var NAME=VALUE]... [--] FORMULA\n");
    return 2;
  }
  quorix::TMathParser parser;
  parser.SetOnGetVar(
      [&](quorix::TMathParser&, std::string_view name, long double& value, bool& found) {
        const auto it = variables.find(name);
        // For an unknown name, value and found stay as the parser passed them.
        if (it == variables.end()) return;
        value = it->second;
        found = true;
      });
  parser.SetParseString(args[i]);
  parser.Parse();
  std::printf("%.18Lg\t%d\t%d\n", parser.ParseValue(), parser.ParseError() ? 1 : 0,
              static_cast<int>(parser.TokenError()));
  return 0;
}

}  // namespace qz
