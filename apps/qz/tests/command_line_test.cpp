// How every qz command reads its command line.
#include "command_line.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Checks option parsing by passing argument lists to ReadLine, which ties a CommandLine to the
// fields of a Read, parses, and returns what was stored. The accepted cases compare each field,
// the refused ones the message and status of the UsageError. Refuse and --help have tests of their
// own, as both end in an exception and not in a result.
struct Read {
  std::string db;
  std::vector<std::string> vars;
  bool online = false;
  std::vector<std::string> operands;
};

// Reads `args` as a command with --db, a repeatable --var and the flag --online would.
Read ReadLine(const Args& args, bool dashOperands = true) {
  Read r;
  CommandLine line("test", "usage: qz test");
  // The line is given the fields of r to fill, so r must live through Parse, and the operands are
  // read only after it.
  line.Option("--db", r.db);
  line.Option("--var", r.vars);
  line.Flag("--online", r.online);
  // Set apart from the 1 that the refused cases expect, which shows that a bad option does not
  // take the usage status.
  line.usageStatus = 2;
  line.dashOperands = dashOperands;
  line.NameUnknownOptions(false);
  line.missingValue = [](const std::string& option) { return option + " needs a value"; };
  line.Parse(args);
  r.operands = line.Operands();
  return r;
}

struct AcceptedCase {
  Args args;
  std::string db;
  std::vector<std::string> vars;
  bool online;
  std::vector<std::string> operands;
};

TEST(QzCommandLine, ReadsOptionsAndOperandsInAnyOrderUntilTheDoubleDash) {
  // A repeated --db keeps the last value, while --var gathers its values in order. After the
  // double dash even --db is an operand; -1 needs no double dash because dashOperands is on by
  // default here.
  const AcceptedCase cases[] = {
      {{"--db", "a.sqlite", "X"}, "a.sqlite", {}, false, {"X"}},
      {{"X", "--db=b.sqlite", "--online"}, "b.sqlite", {}, true, {"X"}},
      {{"--db", "a", "--db", "b"}, "b", {}, false, {}},
      {{"--var", "A=1", "--var", "B=2", "F"}, "", {"A=1", "B=2"}, false, {"F"}},
      {{"--", "--db", "-x"}, "", {}, false, {"--db", "-x"}},
      {{"-1", "M", "2024-01-15"}, "", {}, false, {"-1", "M", "2024-01-15"}},
  };
  for (const AcceptedCase& c : cases) {
    const Read r = ReadLine(c.args);
    // The first argument labels a failure, so a case with no arguments cannot be added as it
    // stands.
    EXPECT_EQ(r.db, c.db) << c.args[0];
    EXPECT_EQ(r.vars, c.vars) << c.args[0];
    EXPECT_EQ(r.online, c.online) << c.args[0];
    EXPECT_EQ(r.operands, c.operands) << c.args[0];
  }
}

struct RefusedCase {
  Args args;
  bool dashOperands;
  std::string message;
  int status;
};

TEST(QzCommandLine, RefusesWithTheCommandsOwnMessageAndStatus) {
  // With dashOperands on, -q is still refused although -1 passes above; with it off, -2 is refused
  // too.
  const RefusedCase cases[] = {
      {{"--week", "1"}, true, "qz test: unknown option --week", 1},
      {{"X", "-q"}, true, "qz test: unknown option -q", 1},
      {{"--db"}, true, "--db needs a value", 1},
      {{"-2"}, false, "qz test: unknown option -2", 1},
  };
  for (const RefusedCase& c : cases) {
    try {
      ReadLine(c.args, c.dashOperands);
      ADD_FAILURE() << c.message;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.status, c.status) << c.message;
    }
  }
  // The double dash outranks dashOperands, so the same -2 is now taken as an operand.
  EXPECT_NO_THROW(ReadLine({"--", "-2"}, false));
}

TEST(QzCommandLine, RefuseGivesTheUsageWithItsStatus) {
  CommandLine line("test", "usage: qz test");
  line.usageStatus = 2;
  try {
    line.Refuse();
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()), "usage: qz test");
    EXPECT_EQ(e.status, 2);
  }
}

TEST(QzCommandLine, HelpPrintsTheUsageLineAndEndsTheCommand) {
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(ReadLine({"--help"}), HelpPrinted);
  const std::string help = ::testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the start, so the usage must be the
  // first thing printed.
  EXPECT_EQ(help.rfind("usage: qz test\n", 0), 0u) << help;
  EXPECT_NE(help.find("--db"), std::string::npos) << help;
}

}  // namespace
}  // namespace qz
