// qz date: the date helpers of the general library module from the command line.
//   qz date sumafecha N UNIT DATE [--adjust]
//   qz date encode Y M D
//   qz date lastday DATE
// Prints the resulting date-time in ISO 8601. Options come before "--", which ends them, so a
// negative N may follow it; a negative number is also taken as N directly.
#include <cstdint>
#include <cstdio>

#include "command_line.h"
#include "commands.h"
#include "data/gn_libre.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/variant.h"

namespace qz {
namespace {

constexpr const char* kUsage =
    "usage: qz date sumafecha N UNIT DATE [--adjust] | qz date encode Y M D | qz date lastday DATE";

int16_t SmallInt(const std::string& text) {
  const int32_t v = quorix::StrToInt(text);
  if (v < INT16_MIN || v > INT16_MAX)
    throw quorix::ConvertError("'" + text + "' is out of the range -32768..32767");
  return static_cast<int16_t>(v);
}

}  // namespace

int Date(const Args& args) {
  if (args.empty()) throw quorix::Error(kUsage);
  const std::string& sub = args[0];
  bool adjust = false;
  CommandLine line("date", kUsage);
  if (sub == "sumafecha") line.Flag("--adjust", adjust);
  line.unknownOption = [](const std::string& a) {
    return "qz date: unknown option '" + a + "'\n" + kUsage;
  };
  line.Parse(Args(args.begin() + 1, args.end()));
  const std::vector<std::string>& positional = line.Operands();
  const auto need = [&](size_t n) {
    if (positional.size() != n) throw quorix::Error(kUsage);
  };
  const quorix::SystemClock clock;
  const quorix::TDtmGnLibre gn(clock);
  quorix::TDateTime result;
  if (sub == "sumafecha") {
    need(3);
    const int16_t n = SmallInt(positional[0]);
    if (positional[1].size() != 1)
      throw quorix::Error("Unidad de Tiempo inválida para la función SumaAFecha");
    result = gn.SumaAFecha(n, positional[1][0], quorix::ParseDateTime(positional[2]), adjust);
  } else if (sub == "encode") {
    need(3);
    result =
        gn.EncodeDateC(SmallInt(positional[0]), SmallInt(positional[1]), SmallInt(positional[2]));
  } else if (sub == "lastday") {
    need(1);
    result = gn.UltimoDiaDelMes(quorix::ParseDateTime(positional[0]));
  } else {
    throw quorix::Error(kUsage);
  }
  std::printf("%s\n", quorix::FormatIso(result).c_str());
  return 0;
}

}  // namespace qz
