#include <locale.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "platform/format_float.h"
#include "platform/posix_shell.h"
#include "platform/variant.h"
#include "temp_dir.h"

namespace quorix {
namespace {

// A desktop host switches the process to the user's locale; number texts must not follow it.
TEST(NumberTexts, IgnoreTheLocaleOfTheHostProcess) {
  testing_support::TempDir dir;
  int built = -1;
  try {
    built = PosixShell::RunProgram("localedef",
                                   {"-i", "es_CO", "-f", "UTF-8", (dir / "es_CO.UTF-8").string()});
  } catch (const std::exception&) {
  }
  ::setenv("LOCPATH", dir.Path().c_str(), 1);
  if (built != 0 || ::setlocale(LC_ALL, "es_CO.UTF-8") == nullptr) {
    ::unsetenv("LOCPATH");
    GTEST_SKIP() << "no Spanish locale can be built here";
  }
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the locale is really in effect
  EXPECT_EQ(FloatToStr(1.5), "1.5");
  EXPECT_EQ(StrToFloat("2.25"), 2.25L);
  EXPECT_EQ(Variant("0.5").AsDouble(), 0.5);
  EXPECT_EQ(Variant(0.1).AsString(), "0.1");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.567), "1,234.57");
  ::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace quorix
