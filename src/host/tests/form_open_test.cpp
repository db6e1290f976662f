// Opening a maintenance window by name: the name is checked first, the nine arguments become the
// launch parameters as a load stores them, and the window is made in that session and kept until
// the unload.
#include <gtest/gtest.h>

#include "framework/logic/maintenance_windows.h"
#include "host/plugin_load.h"
#include "platform/error.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"

namespace quorix {
namespace {

// Kept in the fixture and not in the window, because the window is destroyed by an unload or the
// next open while the counts must run on across all windows of a test.
struct WindowRecord {
  int made = 0, shown = 0, closed = 0;
  const LaunchParams* launch = nullptr;
  const SessionServices* services = nullptr;
  std::string user, criteria, password;
};

class RecordingWindow : public IMaintenanceWindow {
 public:
  RecordingWindow(WindowRecord& r, const MaintenanceWindowContext& c) : r_(r) {
    ++r_.made;
    r_.launch = &c.launch;
    r_.services = &c.services;
  }
  // Copies the texts now, while the window is up: RunLoad blanks gStPassHost as soon as the
  // session step returns, so a read after Open would find "".
  void ShowModal() override {
    ++r_.shown;
    r_.user = r_.launch->gStUsuaHost;
    r_.criteria = r_.launch->gStCriterio;
    r_.password = r_.launch->gStPassHost;  // what the session start would read
  }
  void Close() override { ++r_.closed; }
  uintptr_t WindowHandle() const override { return 0x51; }

 private:
  WindowRecord& r_;
};

class FormOpen : public testing::Test {
 protected:
  FormOpen() {
    app_.SetPrompt(&prompt_);
    windows_.Register("frmGnEmpre", [this](const MaintenanceWindowContext& c) {
      return std::make_unique<RecordingWindow>(record_, c);
    });
  }
  // Loaded() is a static that outlives the fixture, and its window writes to record_ on Close.
  // Unloading here, before the members are destroyed, keeps that reference valid.
  ~FormOpen() override { UnloadPlugin(); }

  // The seventh argument reads as company 1, type D, nine S and handle 5; the eighth arrives in
  // gStCriterio as AND X=1, without the /F and the quotes.
  uintptr_t Open(const std::string& name) {
    return OpenMaintenanceWindow(
        app_, windows_, name,
        {"", "BRIDGE", "menu", "srv", "ANA", "clave-1", "1DSSSSSSSSS5", "/F \"AND X=1\"", "1.0"},
        services_);
  }

  ScriptedPrompt prompt_;
  TApplication app_;
  MaintenanceWindows windows_;
  SessionServices services_;
  WindowRecord record_;
};

// Opens in capitals a name registered as frmGnEmpre, so the lookup must ignore case.
TEST_F(FormOpen, TheWindowReadsTheLaunchParametersTheEntryPointStored) {
  EXPECT_EQ(Open("FRMGNEMPRE"), 0x51u);
  EXPECT_EQ(record_.made, 1);
  EXPECT_EQ(record_.shown, 1);
  EXPECT_EQ(record_.launch, &Launch());  // the same place the panel's session reads
  EXPECT_EQ(record_.services, &services_);
  EXPECT_EQ(record_.user, "ANA");
  EXPECT_EQ(record_.criteria, "AND X=1");
  EXPECT_EQ(record_.password, "clave-1");
  EXPECT_EQ(Launch().gStPassHost, "");  // not kept past the window's session start
  EXPECT_TRUE(prompt_.History().empty());
}

// The second open closes the first window because RunLoad unloads before it makes anything. The
// last unload finds no window, so the count stays at 2.
TEST_F(FormOpen, TheWindowStaysUntilTheUnloadOrTheNextOpen) {
  Open("frmGnEmpre");
  EXPECT_EQ(record_.closed, 0);
  Open("frmGnEmpre");
  EXPECT_EQ(record_.closed, 1);
  EXPECT_EQ(record_.made, 2);
  UnloadPlugin();
  EXPECT_EQ(record_.closed, 2);
  UnloadPlugin();
  EXPECT_EQ(record_.closed, 2);
}

// The name is looked up before RunLoad, so the earlier launch parameters survive the refused open.
TEST_F(FormOpen, AnUnknownNameIsRefusedBeforeAnythingIsStored) {
  Launch().gStUsuaHost = "antes";
  try {
    Open("frmNoHay");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "No existe la ventana de mantenimiento \"frmNoHay\".");
  }
  EXPECT_EQ(Launch().gStUsuaHost, "antes");
  EXPECT_EQ(record_.made, 0);
}

// The factory throws inside RunLoad's try block: the error becomes one prompt, Form stays null and
// the returned handle is therefore 0.
TEST_F(FormOpen, AFailureOfTheWindowGoesToTheStandardHandler) {
  windows_.Register("frmRoto",
                    [](const MaintenanceWindowContext&) -> std::unique_ptr<IMaintenanceWindow> {
                      throw Error("Error al iniciar sesión: Usuario o clave no válidos");
                    });
  EXPECT_EQ(Open("frmRoto"), 0u);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Error al iniciar sesión: Usuario o clave no válidos");
}

}  // namespace
}  // namespace quorix
