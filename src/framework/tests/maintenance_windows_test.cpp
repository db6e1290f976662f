// The catalogue of maintenance windows the host opens by name.
#include "framework/logic/maintenance_windows.h"

#include <gtest/gtest.h>

#include "session/application.h"

namespace quorix {
namespace {

// A window that does nothing. Its handle carries the number given to the factory, so a test can
// tell which factory made it.
class NoWindow : public IMaintenanceWindow {
 public:
  explicit NoWindow(uintptr_t id) : id_(id) {}
  void ShowModal() override {}
  void Close() override {}
  uintptr_t WindowHandle() const override { return id_; }

 private:
  uintptr_t id_;
};

MaintenanceWindowFactory Making(uintptr_t id) {
  return [id](const MaintenanceWindowContext&) { return std::make_unique<NoWindow>(id); };
}

TEST(MaintenanceWindows, FindsANameWithoutRegardToCaseAndAnUnknownOneNot) {
  MaintenanceWindows windows;
  windows.Register("frmGnEmpre", Making(1));
  windows.Register("frmFormaMaestro", Making(2));
  ASSERT_NE(windows.Find("FRMGNEMPRE"), nullptr);
  EXPECT_EQ(windows.Find("frmNoHay"), nullptr);
  // The names keep the spelling they were registered with and come sorted, not in order of
  // registration.
  EXPECT_EQ(windows.Names(), (std::vector<std::string>{"frmFormaMaestro", "frmGnEmpre"}));
}

TEST(MaintenanceWindows, ARegistrationOfANameThereReplacesItsFactory) {
  MaintenanceWindows windows;
  windows.Register("frmGnEmpre", Making(1));
  // The same name in another case replaces the entry instead of adding one. The handle below is 7
  // and not 1, and the listed spelling is the newer one.
  windows.Register("FRMGNEMPRE", Making(7));
  TApplication app;
  LaunchParams launch;
  SessionServices services;
  const MaintenanceWindowContext context{app, launch, services};
  EXPECT_EQ((*windows.Find("frmGnEmpre"))(context)->WindowHandle(), 7u);
  EXPECT_EQ(windows.Names(), (std::vector<std::string>{"FRMGNEMPRE"}));
}

}  // namespace
}  // namespace quorix
