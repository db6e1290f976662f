// Feeds arbitrary bytes to TMathParser::Parse. Any input must end in a value or an error code;
// a broken promise of Parse aborts, so the fuzzer reports it as a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/math_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quorix::TMathParser parser;
  int errorCalls = 0;
  int lookups = 0;
  parser.SetOnGetVar(
      [&](quorix::TMathParser&, std::string_view name, long double& value, bool& found) {
        ++lookups;
        if (name.empty()) std::abort();
        // Names of odd length are known; their value makes big and small numbers reachable.
        found = name.size() % 2 == 1;
        value = name[0] == 'Z'   ? 0.0L
                : name[0] == 'H' ? 1E4000L
                                 : static_cast<long double>(name.size());
      });
  parser.SetOnParseError([&](quorix::TMathParser&, int) { ++errorCalls; });
  parser.SetParseString(std::string_view(reinterpret_cast<const char*>(data), size));
  parser.Parse();

  const int code = parser.TokenError();
  if (code < 0 || code > 6 || code == 2) std::abort();
  if (errorCalls != (code != 0 ? 1 : 0)) std::abort();
  if (parser.ParseError() && parser.ParseValue() != 0) std::abort();
  if (!parser.ParseError() && !std::isfinite(parser.ParseValue())) std::abort();
  if (parser.Position() < 1 || parser.Position() > size + 1) std::abort();
  if (static_cast<size_t>(lookups) > size) std::abort();
  return 0;
}
