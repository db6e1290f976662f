/*
 * Lets the host open master forms by name. Registration stores one factory per window; calling a
 * factory with a context builds the form and wraps it in a HostedForm, which owns it and runs it
 * modally. If an environment variable names a picture file, that modal run also saves the window
 * and closes it.
 */
#include "framework/ui/maintenance_window_catalog.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "components/ui/q_quorix_dbgrid.h"
#include "framework/logic/window_definitions.h"
#include "framework/ui/frm_defined_window.h"
#include "framework/ui/frm_forma_maestro.h"
#include "widgets/ui/window_picture.h"

namespace quorix {
namespace {

// A master form as a window the host opens by name.
class HostedForm : public IMaintenanceWindow {
 public:
  explicit HostedForm(std::unique_ptr<TfrmFormaMaestro> form) : form_(std::move(form)) {}
  void ShowModal() override {
    // A run that asks for a picture (the demo on a headless machine, the README's pictures) saves
    // the opened window and closes.
    if (const char* shot = std::getenv("QUORIX_FORM_SCREENSHOT"); shot && *shot) {
      const QString path = QString::fromLocal8Bit(shot);
      // Requested before exec(), which blocks until the form closes. The callback copies path,
      // whose scope ends before exec() starts, and closes the form whether or not the picture was
      // written, so an unattended run ends either way.
      SaveWindowPicture(*form_, path, [this, path](bool saved) {
        // A grid without a model is reported as 0 rows.
        const int rows = form_->DBGFrm()->model() ? form_->DBGFrm()->model()->rowCount() : 0;
        if (saved) {
          std::fprintf(stderr, "%s: %d registros, %s\n", qPrintable(form_->objectName()), rows,
                       qPrintable(path));
        } else {
          std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        }
        form_->close();
      });
    }
    form_->exec();
  }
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
    // The factory keeps a reference to the definition, not a copy, so the list from
    // WindowDefinitions() must outlive the registered factories.
    windows.Register(definition.name, [&definition](const MaintenanceWindowContext& context) {
      return std::make_unique<HostedForm>(
          std::make_unique<TfrmDefinedWindow>(definition, &context));
    });
  }
}

}  // namespace quorix
