// qz period: the calculation period of a frequency code.
#include <cstdio>
#include <optional>
#include <string>

#include "commands.h"
#include "engine/frequency.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace qz {

// Options are read first and exactly one argument, the frequency code, must remain. Moments not
// given on the command line come from the system clock, and the resulting start and end are
// printed separated by a tab.
int Period(const Args& args) {
  using namespace quorix;
  const SystemClock clock;
  std::optional<TDateTime> server;
  std::optional<TDateTime> client;
  TPeriodo previous;
  std::optional<std::string> code;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    // Only a double dash marks an option, so a code beginning with a single '-' is accepted as it
    // is.
    if (a.rfind("--", 0) != 0) break;
    if (i + 1 >= args.size()) throw Error("qz period: " + a + " needs a value");
    const std::string& value = args[++i];
    if (a == "--server") {
      server = ParseDateTime(value);
    } else if (a == "--client") {
      // The time of day is dropped, as it is for the default taken from the clock below.
      client = TDateTime(ParseDateTime(value).DatePart());
    } else if (a == "--previous") {
      const size_t comma = value.find(',');
      if (comma == std::string::npos) throw Error("qz period: --previous takes START,END");
      previous = {ParseDateTime(value.substr(0, comma)), ParseDateTime(value.substr(comma + 1))};
    } else {
      throw Error("qz period: unknown option " + a);
    }
  }
  if (i + 1 != args.size()) {
    std::fprintf(
        stderr,
        "usage: qz period [--server DATETIME] [--client DATE] [--previous START,END] CODE\n");
    return 2;
  }
  // The word null, in lower case, stands for a null code rather than for text.
  const Variant tfr = args[i] == "null" ? Variant::Null() : Variant(args[i]);
  const TDateTime clientDate = client ? *client : TDateTime(clock.Now().DatePart());
  // The server time is passed as a function, so the clock is read only if the calculation asks for
  // it.
  const TPeriodo p = CalcularPeriodo(
      tfr, [&] { return server ? *server : clock.Now(); }, clientDate, previous);
  std::printf("%s\t%s\n", FormatIso(p.inicio).c_str(), FormatIso(p.fin).c_str());
  return 0;
}

}  // namespace qz
