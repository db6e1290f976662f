// Runs the built qz binary and checks what it prints.
#include <gtest/gtest.h>

#include "qz_process.h"

namespace {

using qz::testing::Outcome;
using qz::testing::RunQz;

// Table-driven checks of the date subcommands, where a case pairs an argument list with the exact
// text expected. The first test wants status 0, the result on standard output and nothing on
// standard error. The second wants the reverse: status 1, empty output and the whole message on
// standard error.
TEST(QzDate, PrintsTheResultingDateInIso) {
  // Months outside 1 to 12 carry into the year and the day is then cut to the month's length:
  // 2023, 14, 31 is February 2024, so 31 becomes 29. Two units of S are fourteen days, from 1 to
  // 15 March.
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } const cases[] = {
      {{"date", "sumafecha", "1", "m", "2023-01-31"}, "2023-02-28\n"},
      {{"date", "sumafecha", "--", "-1", "M", "2024-01-15"}, "2023-12-15\n"},
      {{"date", "sumafecha", "-1", "M", "2024-01-15"}, "2023-12-15\n"},
      {{"date", "sumafecha", "--adjust", "0", "D", "2024-02-28"}, "2024-02-29\n"},
      {{"date", "sumafecha", "0", "D", "2024-02-28", "--adjust"}, "2024-02-29\n"},
      {{"date", "sumafecha", "2", "S", "2024-03-01T10:30"}, "2024-03-15T10:30:00\n"},
      {{"date", "encode", "2023", "14", "31"}, "2024-02-29\n"},
      {{"date", "encode", "--", "2023", "-13", "5"}, "2021-11-05\n"},
      {{"date", "lastday", "2024-02-10"}, "2024-02-29\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunQz(c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    // The failure text reads c.args[2], so a case needs at least three arguments.
    EXPECT_EQ(o.out, c.out) << c.args[1] << " " << c.args[2];
    EXPECT_EQ(o.err, "");
  }
}

TEST(QzDate, ErrorsGoToStandardErrorWithExitOne) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {{"date", "sumafecha", "1", "X", "2024-01-15"},
       "Unidad de Tiempo inválida para la función SumaAFecha\n"},
      {{"date", "sumafecha", "1", "MM", "2024-01-15"},
       "Unidad de Tiempo inválida para la función SumaAFecha\n"},
      {{"date", "encode", "2024", "1", "0"}, "Argumento inválido para formar una fecha\n"},
      {{"date", "encode", "2024", "1", "x"}, "'x' no es un valor entero válido\n"},
      {{"date", "encode", "2024", "1", "40000"}, "'40000' is out of the range -32768..32767\n"},
      {{"date", "lastday", "2024-02-30"}, "Argumento inválido para formar una fecha\n"},
      {{"date", "lastday", "yesterday"}, "'yesterday' no es una fecha válida\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunQz(c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
  // These last calls pin the status, and for the option its name in the message, but not the full
  // wording.
  const Outcome unknown = RunQz({"date", "sumafecha", "--later", "1", "D", "2024-01-01"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("unknown option '--later'"), std::string::npos);
  EXPECT_EQ(RunQz({"date", "lastday"}).status, 1);
  EXPECT_EQ(RunQz({"date", "tomorrow"}).status, 1);
}

}  // namespace
