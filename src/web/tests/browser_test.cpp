// The indicator pages in a real browser: headless Chromium opens the address the panel's launch
// gives the desktop (taken from the recording shell), trades its token, follows the redirect
// with its cookie and builds the page; the test reads the DOM it dumps and the screenshots it
// takes. Each run of the browser is one launch: the token is good once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "browser.h"
#include "platform/tests/temp_dir.h"
#include "web_fixture.h"

namespace quorix::testing {
namespace {

class Browser : public WebTest {
 protected:
  void SetUp() override {
    if (ChromiumProgram().empty()) {
      // CI installs the browser with the other packages: missing there is a failure.
      if (std::getenv("CI")) FAIL() << "chromium is not installed";
      GTEST_SKIP() << "chromium is not installed";
    }
    WebTest::SetUp();
  }

  std::string Run(const std::vector<std::string>& options, const std::string& address) {
    return RunChromium(options, address, dir_ / "profile");
  }

  std::string Dom(const std::string& address) { return Run({"--dump-dom"}, address); }

  // A screenshot of the page at that width, kept in the build folder for a person to look at.
  std::filesystem::path Screenshot(const std::string& address, const std::string& size,
                                   const std::string& name) {
    const std::filesystem::path file = std::filesystem::current_path() / name;
    Run({"--window-size=" + size, "--screenshot=" + file.string()}, address);
    return file;
  }

  quorix::testing_support::TempDir dir_;
};

TEST_P(Browser, TheLaunchedAddressShowsThePanelOfTheDesktopsCompany) {
  for (int company : {1, 2}) {
    auto desktop = Desktop("DEMO", company);
    const std::string dom = Dom(Launch(*desktop, "IND_ROTACION", "DEMO", company));
    EXPECT_EQ(TableOf(dom), PanelOf("DEMO", company)) << "company " << company;
    EXPECT_NE(dom.find("<svg class=\"chart\""), std::string::npos);
  }
}

TEST_P(Browser, AUsedExpiredOrOrphanedTokenShowsThePlainPage) {
  const auto refused = [](const std::string& dom) {
    return TableOf(dom).empty() &&
           dom.find("Abra la página de nuevo desde el panel") != std::string::npos;
  };
  auto desktop = Desktop();
  const std::string used = Launch(*desktop, "IND_ROTACION");
  ASSERT_FALSE(TableOf(Dom(used)).empty());
  EXPECT_TRUE(refused(Dom(used)));
  const std::string expired = Launch(*desktop, "IND_ROTACION");
  Exec("UPDATE QZ_WEBTK SET FEC_VENC = ? WHERE TIP_TOKE = 'T'",
       {Variant(server_->RealNow() - 1.0 / 1440)});
  EXPECT_TRUE(refused(Dom(expired)));
  const std::string orphaned = Launch(*desktop, "IND_ROTACION");
  std::vector<Variant> none;
  desktop->CallMethod("CerrarSesion", none);
  EXPECT_TRUE(refused(Dom(orphaned)));
}

TEST_P(Browser, AHostileNameIsTextInTheBrowser) {
  Exec("UPDATE IG_INDIC SET NOM_INDI = ? WHERE COD_EMPR = 1 AND RTRIM(COD_INDI) = 'IND_ROTACION'",
       {Variant("<script>document.title='x'</script><b>negrita</b>")});
  auto desktop = Desktop();
  const std::string dom = Dom(Launch(*desktop, "IND_ROTACION"));
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  EXPECT_EQ(dom.find("<b>"), std::string::npos);
  EXPECT_NE(dom.find("&lt;script&gt;document.title='x'&lt;/script&gt;"), std::string::npos);
}

TEST_P(Browser, ScreenshotsAtDesktopAndPhoneWidths) {
  struct Shot {
    const char* user;
    int company;
    const char* size;
    const char* name;
  };
  for (const Shot& shot : {Shot{"DEMO", 1, "1280,1000", "web-desktop.png"},
                           Shot{"DEMO", 1, "390,1400", "web-phone.png"},
                           Shot{"DEMOEN", 2, "1280,1000", "web-english.png"}}) {
    auto desktop = Desktop(shot.user, shot.company);
    const std::filesystem::path file =
        Screenshot(Launch(*desktop, "IND_ROTACION", shot.user, shot.company), shot.size, shot.name);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::ifstream png(file, std::ios::binary);
    char magic[8] = {};
    png.read(magic, sizeof magic);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
  }
}

QZ_OVER_NETWORK(Browser);

}  // namespace
}  // namespace quorix::testing
