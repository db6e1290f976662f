// qz period: the calculation period of a frequency code.
#include <cstdio>
#include <optional>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "engine/frequency.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace qz {

// Parses the dates, hands them to CalcularPeriodo with the code, and prints start and end
// separated by a tab. Dates not given fall back to the system clock, while previous keeps its
// default value.
int Period(const Args& args) {
  using namespace quorix;
  const SystemClock clock;
  std::optional<TDateTime> server;
  std::optional<TDateTime> client;
  TPeriodo previous;
  std::string serverText, clientText, previousText;
  CommandLine line(
      "period", "usage: qz period [--server DATETIME] [--client DATE] [--previous START,END] CODE");
  line.Option("--server", serverText);
  line.Option("--client", clientText);
  line.Option("--previous", previousText);
  line.usageStatus = 2;
  line.NameUnknownOptions(false);
  line.missingValue = [](const std::string& a) { return "qz period: " + a + " needs a value"; };
  line.Parse(args);
  if (!serverText.empty()) server = ParseDateTime(serverText);
  // Only the day is kept: 2024-05-10 14:30 becomes 2024-05-10 at midnight. The fallback from the
  // clock is cut the same way.
  if (!clientText.empty()) client = TDateTime(ParseDateTime(clientText).DatePart());
  if (!previousText.empty()) {
    // Splits at the first comma, and both halves must then parse as dates.
    const size_t comma = previousText.find(',');
    if (comma == std::string::npos) throw Error("qz period: --previous takes START,END");
    previous = {ParseDateTime(previousText.substr(0, comma)),
                ParseDateTime(previousText.substr(comma + 1))};
  }
  if (line.Operands().size() != 1) line.Refuse();
  const std::string& code = line.Operands()[0];
  // The exact lower-case word null stands for a missing frequency; "NULL" would be passed on as an
  // ordinary code.
  const Variant tfr = code == "null" ? Variant::Null() : Variant(code);
  const TDateTime clientDate = client ? *client : TDateTime(clock.Now().DatePart());
  // The server time is passed as a function, so the clock is read only when the calculation asks
  // for it, and --server replaces it with a fixed value.
  const TPeriodo p = CalcularPeriodo(
      tfr, [&] { return server ? *server : clock.Now(); }, clientDate, previous);
  std::printf("%s\t%s\n", FormatIso(p.inicio).c_str(), FormatIso(p.fin).c_str());
  return 0;
}

}  // namespace qz
