#include "plugin_runtime.h"

#include "session/application.h"
#include "host/plugin_load.h"
#include "frm_zelmi_window.h"

namespace quorix::plugin {

PluginRuntime::PluginRuntime()
    : services_(SessionServices::Defaults(OpenAppServer)), panels_(MakeFrmZelmi) {
  // Made first, so the application object and the modules of a load outlive this runtime and
  // its destructor can free the modules while the Qt application still exists.
  Application();
  Loaded();
}

PluginRuntime::~PluginRuntime() {
  // The panel, the modules and the forms go first: they belong to the Qt application made here.
  UnloadPlugin();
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

void PluginRuntime::SetPanelFactory(PanelWindowFactory factory) {
  panels_ = std::move(factory);
}

QWidget* PluginRuntime::CreateMasterForm() {
  auto form = std::make_unique<QWidget>();
  form->setObjectName("frmFormaMaestro");
  masterForms_.push_back(std::move(form));
  return masterForms_.back().get();
}

void PluginRuntime::ReleaseIfUnused() {
  if (masterForms_.empty()) shell_.ReleaseApplication();
}

PluginRuntime& Runtime() {
  static PluginRuntime runtime;
  return runtime;
}

}  // namespace quorix::plugin
