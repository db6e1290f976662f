// The bare master form: borderless, its size held to the constraints the host sets, and the
// catalogue's "frmFormaMaestro" made in the session it is opened in.
#include "framework/ui/frm_forma_maestro.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <type_traits>

#include "framework/ui/maintenance_window_catalog.h"
#include "session/application.h"

namespace quorix {
namespace {

// Tries the form first alone, without a session context, then through the catalogue's factory with
// one. The host's height, passed first, loses 18 and its width loses 2, so 600 and 800 allow 582
// by 798, and a larger resize is cut to that. The factory's window runs modally, and the form
// inside it must refer to the caller's own launch data, not to a copy.
TEST(FrmFormaMaestro, IsABorderlessFormWhoseSizeFollowsTheHostsArea) {
  TfrmFormaMaestro form;
  EXPECT_EQ(form.objectName(), "frmFormaMaestro");
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(form.Context(), nullptr);
  form.CambiarTamano(600, 800);
  EXPECT_EQ(form.maximumHeight(), 582);
  EXPECT_EQ(form.maximumWidth(), 798);
  form.show();
  form.resize(2000, 2000);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.size(), QSize(798, 582));
  form.CambiarAltura(300);
  EXPECT_EQ(form.maximumHeight(), 282);
  EXPECT_LE(form.height(), 282);
  // No room left: no limit.
  form.CambiarTamano(10, 1);
  // 10 - 18 and 1 - 2 are both negative, so each limit is lifted instead of becoming negative.
  EXPECT_EQ(form.maximumHeight(), QWIDGETSIZE_MAX);
  EXPECT_EQ(form.maximumWidth(), QWIDGETSIZE_MAX);
}

// The master form is a form of the suite: it has the ancestor's services, the remote function
// call among them on its own connection, which the bare form has not opened.
static_assert(std::is_base_of_v<TFrmCliAncestro, TfrmFormaMaestro>);

TEST(FrmFormaMaestro, CallsRemoteFunctionsOnItsOwnConnection) {
  TfrmFormaMaestro form;
  Variant out(1);
  std::string error;
  EXPECT_EQ(form.ExecRemoteFunction("Version", Variant(), out, error), 1);
  EXPECT_EQ(error.rfind("Error al llamar la función remota 'Version'\r\nError: ", 0), 0u) << error;
  ASSERT_TRUE(out.IsArray());
  EXPECT_EQ(out.AsArray().Count(), 0);
}

TEST(MaintenanceWindowCatalog, OpensTheMasterFormInTheSessionItIsGiven) {
  MaintenanceWindows windows;
  RegisterMaintenanceWindows(windows);
  const MaintenanceWindowFactory* factory = windows.Find("frmformamaestro");
  ASSERT_NE(factory, nullptr);
  TApplication app;
  LaunchParams launch;
  launch.gStUsuaHost = "ANA";
  SessionServices services;
  const MaintenanceWindowContext context{app, launch, services};
  std::unique_ptr<IMaintenanceWindow> window = (*factory)(context);
  const TfrmFormaMaestro* seen = nullptr;
  // Queued before ShowModal, which blocks: the timer fires inside the modal loop, keeps the form's
  // pointer and closes it so that ShowModal can return.
  QTimer::singleShot(0, [&] {
    seen = qobject_cast<TfrmFormaMaestro*>(QApplication::activeModalWidget());
    if (seen) QApplication::activeModalWidget()->close();
  });
  window->ShowModal();
  ASSERT_NE(seen, nullptr);
  ASSERT_NE(seen->Context(), nullptr);
  EXPECT_EQ(&seen->Context()->launch, &launch);
  EXPECT_EQ(seen->Context()->launch.gStUsuaHost, "ANA");
  EXPECT_NE(window->WindowHandle(), 0u);
  window->Close();
}

}  // namespace
}  // namespace quorix
