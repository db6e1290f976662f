#include "plugin_runtime.h"

#include <QCoreApplication>

#include "framework/ui/maintenance_window_catalog.h"
#include "frm_zelmi_window.h"
#include "host/plugin_load.h"
#include "session/application.h"

namespace quorix::plugin {

PluginRuntime::PluginRuntime()
    : services_(SessionServices::Defaults(OpenAppServer)), panels_(MakeFrmZelmi) {
  services_.localDatabase = [] { return LocalDatabase().string(); };
  // Made first, so the application object and the modules of a load outlive this runtime and
  // its destructor can free the modules while the Qt application still exists.
  Application();
  Loaded();
  RegisterMaintenanceWindows(windows_);
}

PluginRuntime::~PluginRuntime() {
  // The panel, the modules and the forms go first: they belong to the Qt application made here.
  UnloadPlugin();
  // Widgets go only while their Qt application exists; at the end of the process a form that
  // outlived the host's application is left to the system.
  if (QCoreApplication::instance() != nullptr) {
    for (const QPointer<TfrmFormaMaestro>& form : masterForms_) delete form.data();
  }
  masterForms_.clear();
  Application().SetPrompt(nullptr);
  Application().SetFileDialog(nullptr);
  Application().SetColorDialog(nullptr);
  Application().SetProgress(nullptr);
  Application().SetShell(nullptr);
}

void PluginRuntime::Prepare() {
  shell_.EnsureApplication();
  Application().SetPrompt(&prompt_);
  Application().SetFileDialog(&fileDialog_);
  Application().SetColorDialog(&colorDialog_);
  Application().SetProgress(&progress_);
  Application().SetShell(&shell_);
}

void PluginRuntime::SetPanelFactory(PanelWindowFactory factory) { panels_ = std::move(factory); }

TfrmFormaMaestro* PluginRuntime::CreateMasterForm() {
  auto* form = new TfrmFormaMaestro();
  masterForms_.emplace_back(form);
  // Visible from creation, for the host to dock.
  form->show();
  return form;
}

TfrmFormaMaestro* PluginRuntime::MasterForm() const {
  return masterForms_.empty() ? nullptr : masterForms_.back().data();
}

void PluginRuntime::ReleaseIfUnused() {
  if (masterForms_.empty()) shell_.ReleaseApplication();
}

PluginRuntime& Runtime() {
  static PluginRuntime runtime;
  return runtime;
}

}  // namespace quorix::plugin
