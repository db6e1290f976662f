// Replays the fuzzing corpus through Parse: every file must end in a result or an error code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/math_parser.h"

namespace quorix {
namespace {

TEST(MathParserCorpus, EveryCorpusFileEndsInAValueOrAnErrorCode) {
  const std::filesystem::path folder = QUORIX_MATH_PARSER_CORPUS;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string formula((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    TMathParser parser;
    int calls = 0;
    // A name of odd length resolves to its length and one of even length stays unknown, so the
    // outcome depends on the bytes of the file alone and both answers can occur.
    parser.SetOnGetVar([](TMathParser&, std::string_view name, long double& value, bool& found) {
      found = name.size() % 2 == 1;
      value = static_cast<long double>(name.size());
    });
    parser.SetOnParseError([&](TMathParser&, int) { ++calls; });
    parser.SetParseString(formula);
    parser.Parse();
    EXPECT_LE(parser.TokenError(), 6) << entry.path();
    EXPECT_NE(parser.TokenError(), 2) << entry.path();
    // A calculation error keeps the code at 0 and must make no call; a non-zero code must come
    // with exactly one.
    EXPECT_EQ(calls, parser.TokenError() != 0 ? 1 : 0) << entry.path();
    if (parser.ParseError()) {
      EXPECT_EQ(parser.ParseValue(), 0) << entry.path();
    }
    ++files;
  }
  // Without a minimum, an empty folder would skip the loop and the test would pass.
  EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace quorix
