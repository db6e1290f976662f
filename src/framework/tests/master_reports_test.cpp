// The master form's dynamic reports on the real application server: the toolbar button opens the
// report window on the main dataset, a saved report appears in the "&Reportes" submenu and runs
// into the preview when chosen, editing and deleting rebuild the submenu, and "Generar Reportes"
// without its helper library says so.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/master/helper_libraries.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/master_reports.h"
#include "framework/ui/report/tfrm_editar_drepo.h"
#include "framework/ui/report/tfrm_eliminar_drepo.h"
#include "framework/ui/report/tfrm_ud_repor.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/next_modal.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// The saved reports' items of the submenu, sorted (the server gives the rows in no fixed order).
QStringList SavedItems(TfrmFormaMaestro& form) {
  QStringList out;
  const QList<QAction*> actions = form.findChild<QMenu*>("MnuReportes")->actions();
  for (int i = 3; i < actions.size(); ++i)
    if (!actions[i]->isSeparator()) out << actions[i]->text();
  out.sort();
  return out;
}

class QZ_SUITE(MasterReports) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100), (1, 'COSTOS', 'Costos del mes', 80)");
    Application().Reset();
    Application().SetPrompt(&prompt_);
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_, &error), 0)
        << error;
    main_.SetRemoteServer(&connection_);
    main_.ProviderName = "DtsPTemporal";
    main_.SMainTable = "IG_VARIA";
    main_.SetCommandText("SELECT COD_EMPR, COD_VARI, NOM_VARI, MET_SATI FROM IG_VARIA");
    form_ = std::make_unique<TfrmFormaMaestro>();
    form_->setWindowTitle("Variables");
    form_->NombrePrograma = "QVaria";
    form_->BindMainDataset(&main_);
    form_->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
    form_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    form_.reset();
    main_.Close();
    connection_.Close();
    Application().SetPrompt(nullptr);
    ServerTest::TearDown();
  }
  void Trigger(const char* name) { form_->findChild<QAction*>(name)->trigger(); }

  ScriptedPrompt prompt_;
  SDCOMConnection connection_;
  SClientDataSet main_{"QryMaestro"};
  Variant answer_;
  std::unique_ptr<TfrmFormaMaestro> form_;
};

TEST_P(QZ_SUITE(MasterReports), ASavedReportJoinsTheSubmenuAndRunsIntoThePreview) {
  main_.Last();
  const int row = main_.RecNo();
  prompt_.Answer(true);  // "Desea Guardar Este Diseño de Reporte?"
  bool driven = false;
  OnNextModal([&](QWidget* w) {
    auto* window = qobject_cast<TFrmUDRepor*>(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Quorix - Variables");
    EXPECT_EQ(main_.RecNo(), 1);  // on the first row while the window is open
    window->Button("chooseAll").click();
    window->Button("generar").click();
    window->NameBox().setText("Metas");
    window->Button("guardar").click();
    window->reject();
    driven = true;
  });
  form_->findChild<QToolButton*>("SpdBttnReportes")->click();
  ASSERT_TRUE(driven);
  EXPECT_EQ(main_.RecNo(), row);
  EXPECT_EQ(SavedItems(*form_), QStringList{"&1 Metas"});

  int pages = 0;
  OnNextModal([&](QWidget* w) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
    ASSERT_NE(preview, nullptr);
    pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
    preview->reject();
  });
  const QList<QAction*> actions = form_->findChild<QMenu*>("MnuReportes")->actions();
  actions.back()->trigger();
  EXPECT_EQ(pages, 1);
  for (const auto& asked : prompt_.History())
    EXPECT_NE(asked.kind, ScriptedPrompt::Kind::Error) << asked.text;
}

TEST_P(QZ_SUITE(MasterReports), EditingAndDeletingRebuildTheSubmenu) {
  for (int n : {1, 2})
    Exec("INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, "
         "RUT_DREP) VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QVaria', ?, ?, 'x')",
         {Variant(n), Variant("R" + std::to_string(n))});
  prompt_.Answer(true);  // the edit window's question
  OnNextModal([&](QWidget* w) {
    auto* window = qobject_cast<TFrmEditarDRepo*>(w);
    ASSERT_NE(window, nullptr);
    window->Names().setCurrentItem(window->Names().findItems("R1", Qt::MatchExactly).value(0));
    window->NameBox().setText("Primero");
    emit window->NameBox().editingFinished();
    window->Aceptar();
  });
  Trigger("MnuReportesEditar");
  EXPECT_EQ(SavedItems(*form_), (QStringList{"&1 Primero", "&2 R2"}));

  prompt_.Answer(true);  // "Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?"
  OnNextModal([&](QWidget* w) {
    auto* window = qobject_cast<TFrmEliminarDRepo*>(w);
    ASSERT_NE(window, nullptr);
    const QList<QTableWidgetItem*> second = window->Grid().findItems("R2", Qt::MatchExactly);
    ASSERT_EQ(second.size(), 1);
    window->Grid().selectRow(second[0]->row());
    window->Aceptar();
    window->reject();
  });
  Trigger("MnuReportesEliminar");
  EXPECT_EQ(SavedItems(*form_), QStringList{"&1 Primero"});
  EXPECT_EQ(prompt_.PendingAnswers(), 0u);
}

TEST_P(QZ_SUITE(MasterReports), GenerarReportesWithoutItsLibrarySaysSo) {
  // Through the standard handler: the error window's library is not on this binary's path, and
  // the report manager is looked up under a name no library has, wherever the build put it.
  Application().OnException = nullptr;
  HelperLibraries().reports = "QOpManRepoQueNoExiste";
  Trigger("GenerarReportes1");
  HelperLibraries() = HelperLibraryNames{};
  ASSERT_FALSE(prompt_.History().empty());
  EXPECT_EQ(prompt_.History().back().kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt_.History().back().text, kNoLibreriaReportes);
}

// The windows are Qt's; one transport is enough for them.
#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
QZ_OVER_BRIDGE(QZ_SUITE(MasterReports));

}  // namespace
}  // namespace quorix::testing
