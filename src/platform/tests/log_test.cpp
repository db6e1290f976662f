/*
 * Checks how log lines are built, filtered and captured. FormatLogLine is tested alone for its
 * text and its quoting, then Log is run with a capture in place to see which lines pass the chosen
 * level.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"

namespace quorix {
namespace {

TEST(Log, FormatsLevelEventAndFields) {
  EXPECT_EQ(FormatLogLine(LogLevel::Info, "login", {{"user", "ANA"}, {"address", "10.0.0.7"}}),
            "info login user=ANA address=10.0.0.7");
}

TEST(Log, QuotesValuesSoThatNoValueCanForgeALine) {
  // The value with a NUL is built with its length, 9, because a constructor from plain text would
  // stop after "nul".
  const struct {
    std::string value, written;
  } cases[] = {
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"a=b", "\"a=b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"x\ninfo login user=ROOT", "\"x\\ninfo login user=ROOT\""},
      {"tab\there\r", "\"tab\\there\\r\""},
      {std::string("nul\0bell\a", 9), "\"nul\\x00bell\\x07\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"Añó", "Añó"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLogLine(LogLevel::Warning, "e", {{"v", c.value}}), "warning e v=" + c.written)
        << c.value;
  }
}

TEST(Log, DropsLinesAboveTheChosenLevelAndCapturesTheRest) {
  std::vector<std::string> lines;
  LogCapture capture([&](const std::string& line) { lines.push_back(line); });
  const LogLevel before = GetLogLevel();
  SetLogLevel(LogLevel::Warning);
  Log(LogLevel::Info, "quiet");
  Log(LogLevel::Warning, "loud", {{"n", "1"}});
  Log(LogLevel::Error, "louder");
  // The level is shared by the whole process, so it is put back before the check.
  SetLogLevel(before);
  EXPECT_EQ(lines, (std::vector<std::string>{"warning loud n=1", "error louder"}));
}

TEST(Log, ParsesLevelNamesAndRefusesOthers) {
  EXPECT_EQ(ParseLogLevel("DEBUG"), LogLevel::Debug);
  EXPECT_EQ(ParseLogLevel("warning"), LogLevel::Warning);
  // An unknown name throws instead of falling back to some default level.
  EXPECT_THROW(ParseLogLevel("verbose"), Error);
}

}  // namespace
}  // namespace quorix
