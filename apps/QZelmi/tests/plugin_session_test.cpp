// Whole sessions through the plug-in's load entry points, as the menu runs them: the in-process
// server on a seeded database, the menu's hand-offs, and the real panel window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "plugin_host.h"
#include "session/hand_offs.h"
#include "testing/session_home.h"

namespace quorix::testing_support {
namespace {

class PluginSession : public testing::Test {
 protected:
  std::array<std::string, 9> Arguments(const std::string& launch,
                                       const std::string& password = SessionHome::kPassword) {
    return {"QZelmi", "BRIDGE", "menu", "localhost", "ANA", password, launch, "", "1.0;2024-01-02"};
  }
  static std::string Launch(const std::string& company, int32_t handle) {
    return company + "DSSSSSSSSS" + std::to_string(handle);
  }
  uintptr_t Load(bool wide, const std::array<std::string, 9>& args) {
    return wide ? host_.LoadW(args) : host_.LoadBstr(args);
  }

  SessionHome home_;
  PluginHost host_;
};

TEST_F(PluginSession, BothLoadEntryPointsRunTheSessionUpToThePanel) {
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "QOpLoadDllW" : "QOpLoadDll");
    const int32_t handle = WriteHandOffs("QZelmi", "ANA");
    const uintptr_t window = Load(wide, Arguments(Launch("2", handle)));
    EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
    ASSERT_EQ(host_.Panels().size(), 1u);
    EXPECT_EQ(host_.Panels()[0].companies,
              (std::vector<std::string>{"Andes Servicios S.A.", "Pacífico Logística"}));
    EXPECT_EQ(host_.Panels()[0].selected, 1);
    EXPECT_NE(window, 0u);
    host_.Unload();
    host_.Forget();
  }
}

TEST_F(PluginSession, TheVariablesWindowOpensByNameInTheSessionOfTheMenu) {
  const int32_t handle = WriteHandOffs("QZelmi", "ANA");
  const uintptr_t window = host_.OpenFormW("frmIgVaria", Arguments(Launch("2", handle)));
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  ASSERT_EQ(host_.Panels().size(), 1u);
  EXPECT_EQ(host_.Panels()[0].objectName, "frmIgVaria");
  EXPECT_EQ(host_.Panels()[0].companies,
            (std::vector<std::string>{"Andes Servicios S.A.", "Pacífico Logística"}));
  EXPECT_EQ(host_.Panels()[0].selected, 1);
  EXPECT_GE(host_.Panels()[0].gridRows, 0);
  EXPECT_NE(window, 0u);
  host_.Unload();
}

TEST_F(PluginSession, ALoadAfterAnUnloadStartsFromTheBeginning) {
  home_.ServerSettings(/*requireHandOff=*/true);
  const int32_t handle = WriteHandOffs("QZelmi", "ANA");
  host_.LoadW(Arguments(Launch("1", handle)));
  ASSERT_EQ(host_.Panels().size(), 1u);
  host_.Unload();
  host_.Forget();

  // The hand-offs were used by the first load.
  EXPECT_EQ(host_.LoadW(Arguments(Launch("1", handle))), 0u);
  EXPECT_TRUE(host_.Panels().empty());
  ASSERT_EQ(host_.Messages().size(), 1u);
  EXPECT_EQ(host_.Messages()[0],
            "QZelmi|No ha ejecutado el programa a través del Menú QUORIX HCM o el tiempo de "
            "sesión ha sido superado.");
  host_.Unload();
  host_.Forget();

  const int32_t again = WriteHandOffs("QZelmi", "ANA");
  host_.LoadBstr(Arguments(Launch("2", again)));
  ASSERT_EQ(host_.Panels().size(), 1u);
  EXPECT_EQ(host_.Panels()[0].selected, 1);
  host_.Unload();
}

TEST_F(PluginSession, ARefusedLoginShowsTheServersReasonAndNoPasswordIsWrittenAnywhere) {
  const std::string wrong = "Otra-Clave-9182";
  // Everything the plug-in writes to stderr on the way goes to a file that is searched too.
  const std::filesystem::path log = home_.Path() / "stderr.log";
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  ::close(fd);

  const int32_t handle = WriteHandOffs("QZelmi", "ANA");
  host_.LoadW(Arguments(Launch("1", handle), wrong));
  host_.Unload();
  host_.LoadW(Arguments(Launch("1", WriteHandOffs("QZelmi", "ANA"))));
  host_.Unload();

  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);

  ASSERT_FALSE(host_.Messages().empty());
  EXPECT_EQ(host_.Messages()[0], "QZelmi|Error al iniciar sesión: Usuario o clave no válidos");
  EXPECT_EQ(host_.Panels().size(), 1u);
  for (const std::string& secret : {wrong, std::string(SessionHome::kPassword)}) {
    EXPECT_FALSE(home_.AnyFileHolds(secret)) << secret;
    for (const std::string& m : host_.Messages()) EXPECT_EQ(m.find(secret), std::string::npos);
  }
}

}  // namespace
}  // namespace quorix::testing_support
