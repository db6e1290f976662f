#include "framework/ui/maintenance_window_catalog.h"

#include <memory>

#include "framework/logic/window_definitions.h"
#include "framework/ui/frm_defined_window.h"
#include "framework/ui/frm_forma_maestro.h"

namespace quorix {
namespace {

// A master form as a window the host opens by name.
class HostedForm : public IMaintenanceWindow {
 public:
  explicit HostedForm(std::unique_ptr<TfrmFormaMaestro> form) : form_(std::move(form)) {}
  void ShowModal() override { form_->exec(); }
  void Close() override { form_->close(); }
  uintptr_t WindowHandle() const override { return static_cast<uintptr_t>(form_->winId()); }

 private:
  std::unique_ptr<TfrmFormaMaestro> form_;
};

}  // namespace

void RegisterMaintenanceWindows(MaintenanceWindows& windows) {
  windows.Register("frmFormaMaestro", [](const MaintenanceWindowContext& context) {
    return std::make_unique<HostedForm>(std::make_unique<TfrmFormaMaestro>(&context));
  });
  for (const WindowDefinition& definition : WindowDefinitions()) {
    windows.Register(definition.name, [&definition](const MaintenanceWindowContext& context) {
      return std::make_unique<HostedForm>(
          std::make_unique<TfrmDefinedWindow>(definition, &context));
    });
  }
}

}  // namespace quorix
