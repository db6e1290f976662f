// The dynamic report window offscreen on the real application server: the arrows, "&Generar"
// enabling the three buttons, and "&Guardar" after its question.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "data/client_dataset.h"
#include "data/dcom_connection.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/report/generated_template.h"
#include "framework/report/template_json.h"
#include "framework/report/tests/report_server_fixture.h"
#include "framework/ui/report/report_designer_dialog.h"
#include "framework/ui/report/tfrm_editar_drepo.h"
#include "framework/ui/report/tfrm_eliminar_drepo.h"
#include "framework/ui/report/tfrm_ud_repor.h"
#include "platform/scripted_prompt.h"

namespace quorix::testing {
namespace {

// Runs `drive` on the next modal window as soon as its loop runs.
void OnNextModal(std::function<void(QWidget*)> drive) {
  // Call it before the action that opens the window, since exec() blocks the caller. The timer
  // then fires in the window's own event loop, and arms itself again while no modal window is up.
  QTimer::singleShot(0, [drive] {
    if (QWidget* w = QApplication::activeModalWidget()) return drive(w);
    OnNextModal(drive);
  });
}

// A server without the provider "DtsPDRepo": everything else goes to the real one.
class WithoutDtsPDRepo : public IAppServer {
 public:
  // Takes ownership of the real server, so the wrapper can stand in for it as a connection's
  // transport.
  explicit WithoutDtsPDRepo(std::unique_ptr<IAppServer> real) : real_(std::move(real)) {}
  DataPacket GetRecords(const std::string& provider, const std::string& commandText,
                        const std::vector<ParamValue>& params) override {
    // Refusing by provider name, for reads here and for updates below, makes the client see a
    // server that lacks only this provider.
    if (provider == "DtsPDRepo") throw Error("Proveedor desconocido: DtsPDRepo");
    return real_->GetRecords(provider, commandText, params);
  }
  std::vector<UpdateError> ApplyUpdates(const std::string& provider, const std::string& commandText,
                                        const Delta& delta, int maxErrors) override {
    if (provider == "DtsPDRepo") throw Error("Proveedor desconocido: DtsPDRepo");
    return real_->ApplyUpdates(provider, commandText, delta, maxErrors);
  }
  Variant CallMethod(const std::string& method, std::vector<Variant>& args) override {
    return real_->CallMethod(method, args);
  }

 private:
  std::unique_ptr<IAppServer> real_;
};

// Opens the report window for "QEmple" on an empty set of 14 text fields, with scripted answers in
// place of message boxes.
class TFrmUDReporTest : public ReportServerTest {
 protected:
  void SetUp() override {
    ReportServerTest::SetUp();
    // When the server is not ready the window is not built and window_ stays null, which the reset
    // in TearDown accepts.
    if (!Ready()) return;
    std::vector<FieldDef> defs;
    // Fourteen fields is one more than a report may take, so choosing all of them reaches the
    // limit and giving one back passes it.
    for (int i = 0; i < 14; ++i)
      defs.push_back({"CAM_" + std::to_string(i), FieldType::String, 10});
    rows_.SetFieldDefs(defs);
    rows_.CreateDataSet();
    window_ = std::make_unique<TFrmUDRepor>(prompt_);
    window_->IniciarReporteDinamico(connection_, 1, rows_, false, "Empleados", "TFrmEmpleados",
                                    "ANA", "QEmple");
    window_->CargarCampos(rows_);
    window_->show();
  }
  void TearDown() override {
    // The window goes first, while the connection it was started with still exists; the base class
    // may then take its server down.
    window_.reset();
    ReportServerTest::TearDown();
  }
  void Click(const char* name) { QTest::mouseClick(&window_->Button(name), Qt::LeftButton); }

  TClientDataSet rows_;
  // Declared before the window that uses it, so it is destroyed after it.
  ScriptedPrompt prompt_;
  std::unique_ptr<TFrmUDRepor> window_;
};

TEST_P(TFrmUDReporTest, ArrowsGenerateAndSave) {
  EXPECT_EQ(window_->windowTitle(), "Quorix - Empleados");
  EXPECT_EQ(window_->NameBox().text(), "Reporte Dinámico 1");
  // Saving stays disabled until a report has been generated.
  EXPECT_FALSE(window_->Button("guardar").isEnabled());
  EXPECT_EQ(window_->Button("guardar").toolTip(), "Guardar en el Menú");

  Click("chooseAll");
  EXPECT_EQ(window_->Chosen().count(), 14);
  // All 14 fields are over the limit: the only result is a message, and the preview button stays
  // disabled.
  Click("generar");
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, kDemasiadosCamposReporte);
  EXPECT_FALSE(window_->Button("preview").isEnabled());

  // Gives the last field back, leaving 13, which the window accepts without another message.
  window_->Chosen().item(13)->setSelected(true);
  Click("returnOne");
  EXPECT_EQ(window_->Available().count(), 1);
  Click("generar");
  EXPECT_TRUE(window_->Button("preview").isEnabled());
  EXPECT_TRUE(window_->Button("diseno").isEnabled());
  EXPECT_TRUE(window_->Button("guardar").isEnabled());
  // Thirteen columns do not fit upright, so the generated page lies on its side.
  EXPECT_EQ(window_->Controller().WorkingReport().pages[0].orientation, Orientation::Landscape);

  // The answer is queued before the click, because the question is asked and answered while the
  // click is being handled.
  prompt_.Answer(true);
  window_->NameBox().setText("Lista de empleados");
  Click("guardar");
  // No answer left over proves that the question was really asked.
  EXPECT_EQ(prompt_.PendingAnswers(), 0u);
  // After saving, the window returns to its starting state, with no fields chosen and nothing to
  // save.
  EXPECT_FALSE(window_->Button("guardar").isEnabled());
  EXPECT_EQ(window_->Chosen().count(), 0);
  const auto rows = Rows(connection_.AppServer(),
                         "SELECT RMT_DREP, NOM_DREP FROM GN_DREPO WHERE FOR_DREP = 'QEmple'");
  ASSERT_EQ(rows.size(), 1u);
  // The first report stored for this form gets number 1.
  EXPECT_EQ(rows[0][0].AsInteger(), 1);
  EXPECT_EQ(rows[0][1].AsString(), "Lista de empleados");
}

TEST_P(TFrmUDReporTest, SavedReportWithoutTemplateDoesNothingAndAHostileOneSaysWhy) {
  Exec(
      "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP) "
      "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEmple', 1, 'Sin plantilla', 'x')");
  // Report 1 was stored with no template column at all; this one has a template holding the four
  // letters "nope", which is not valid JSON.
  Exec(
      "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP, REP_PLAN) "
      "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEmple', 2, 'Malo', 'x', ?)",
      {Variant(Blob{{'n', 'o', 'p', 'e'}})});
  const auto before = prompt_.History().size();
  // Without a template, opening simply returns false and shows no message.
  EXPECT_FALSE(window_->AbrirReporteDinamico(1));
  EXPECT_EQ(prompt_.History().size(), before);
  EXPECT_FALSE(window_->AbrirReporteDinamico(2));
  ASSERT_EQ(prompt_.History().size(), before + 1);
  EXPECT_EQ(prompt_.History().back().kind, ScriptedPrompt::Kind::Error);
  // An unreadable template also returns false, but the user is told why.
  EXPECT_NE(prompt_.History().back().text.find("Plantilla de reporte inválida"), std::string::npos);
}

TEST_P(TFrmUDReporTest, DeleteWindowAsksAndDeletesTheSelectedReports) {
  for (int n : {1, 2, 3}) {
    Exec(
        "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP) "
        "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEmple', ?, ?, 'x')",
        {Variant(n), Variant("R" + std::to_string(n))});
  }
  TFrmEliminarDRepo eliminar(prompt_);
  // The form name is given in lower case while the rows hold "QEmple"; finding all three shows
  // that the match ignores case.
  eliminar.Cargar(connection_, "Empleados", "qemple");
  ASSERT_EQ(eliminar.Grid().rowCount(), 3);
  eliminar.Aceptar();  // nothing selected: no question
  EXPECT_TRUE(prompt_.History().empty());
  // The grid adds to its selection, so these two calls leave reports 1 and 3 selected and 2
  // untouched.
  eliminar.Grid().selectRow(0);
  eliminar.Grid().selectRow(2);
  // A "no" must delete nothing, which is checked before the same selection is confirmed with a
  // "yes".
  prompt_.Answer(false);
  eliminar.Aceptar();
  EXPECT_FALSE(eliminar.Deleted());
  EXPECT_EQ(prompt_.History().back().text, kPreguntaEliminarReportes);
  EXPECT_EQ(eliminar.Grid().selectionModel()->selectedRows().size(),
            2);  // a "no" keeps the selection
  prompt_.Answer(true);
  eliminar.Aceptar();
  EXPECT_TRUE(eliminar.Deleted());
  const auto rows =
      Rows(connection_.AppServer(), "SELECT RMT_DREP FROM GN_DREPO ORDER BY RMT_DREP");
  ASSERT_EQ(rows.size(), 1u);
  // Only report 2, the one left out of the selection, is still stored.
  EXPECT_EQ(rows[0][0].AsInteger(), 2);
}

// Edits stay in the window until Aceptar asks and sends them, so the test reads the table only at
// the end.
TEST_P(TFrmUDReporTest, EditWindowRenamesTheChosenReportAndSendsOnAceptar) {
  for (int n : {1, 2}) {
    Exec(
        "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP) "
        "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEmple', ?, ?, 'x')",
        {Variant(n), Variant("R" + std::to_string(n))});
  }
  TFrmEditarDRepo editar(prompt_);
  editar.Cargar(connection_, "Empleados", "ANA", "QEmple");
  EXPECT_EQ(editar.windowTitle(), "Quorix - Empleados");
  ASSERT_EQ(editar.Names().count(), 2);
  EXPECT_FALSE(editar.DesignButton().isEnabled());  // no template
  // Choosing the second row loads its name into the box, and what is typed next applies to that
  // report.
  editar.Names().setCurrentRow(1);
  EXPECT_EQ(editar.NameBox().text(), "R2");
  // A name of only blanks is refused with a message; it never gets as far as the question.
  editar.NameBox().setText(" ");
  emit editar.NameBox().editingFinished();
  ASSERT_FALSE(prompt_.History().empty());
  EXPECT_EQ(prompt_.History().back().text, kNombreReporteInvalido);
  editar.NameBox().setText("Segundo");
  prompt_.Answer(true);
  editar.Aceptar();
  EXPECT_EQ(editar.result(), QDialog::Accepted);
  EXPECT_EQ(prompt_.History().back().text, kPreguntaEditarReportes);
  const auto rows =
      Rows(connection_.AppServer(), "SELECT NOM_DREP, ACT_ESTA FROM GN_DREPO ORDER BY RMT_DREP");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].AsString(), "R1");
  EXPECT_EQ(rows[1][0].AsString(), "Segundo");
  // The renamed row's state changes from 'A' to 'M'.
  EXPECT_EQ(rows[1][1].AsString(), "M");
}

TEST_P(TFrmUDReporTest, EditWindowWithoutDtsPDRepoReadsThroughDtsPTemporalAndHidesDesign) {
  // Stored through the full connection and with a template, so what hides the design button later
  // is the absent provider and not an absent template.
  DynamicReportStore(connection_)
      .GuardarReporte("QEmple", "ANA", "Con plantilla",
                      TemplateToJson(GenerarReporte({{"Campo", "CAM_0"}})));
  // A second connection whose transport wraps a server of its own; the fixture's connection keeps
  // full access and serves to check the result.
  SDCOMConnection limited;
  limited.SetTransport(
      [this](const SDCOMConnection&) { return std::make_unique<WithoutDtsPDRepo>(Connect()); });
  limited.Open();
  // The new connection has its own session and must log in before the window uses it.
  ASSERT_EQ(Login(limited.AppServer(), "ANA", "clave-ana-1", 1), 0);
  TFrmEditarDRepo editar(prompt_);
  editar.Cargar(limited, "Empleados", "ANA", "QEmple");
  editar.show();
  EXPECT_FALSE(editar.Editor().DesignAvailable());
  // The window is shown first, because isVisible() is false for any child of a hidden window and
  // would prove nothing.
  EXPECT_FALSE(editar.DesignButton().isVisible());
  ASSERT_EQ(editar.Names().count(), 1);
  editar.NameBox().setText("Renombrado");
  prompt_.Answer(true);
  editar.Aceptar();  // the changes go through "DtsPTemporal" too
  EXPECT_EQ(editar.result(), QDialog::Accepted);
  // Read back through the other connection, which shows that the new name reached the database and
  // not only the window.
  EXPECT_EQ(Rows(connection_.AppServer(), "SELECT NOM_DREP FROM GN_DREPO")[0][0].AsString(),
            "Renombrado");

  // The same report over the full connection shows the button again, and it is enabled because
  // this report has a template.
  TFrmEditarDRepo completo(prompt_);
  completo.Cargar(connection_, "Empleados", "ANA", "QEmple");
  completo.show();
  EXPECT_TRUE(completo.DesignButton().isVisible());
  EXPECT_TRUE(completo.DesignButton().isEnabled());
  limited.Close();
}

TEST_P(TFrmUDReporTest, EditWindowDesignsOnTheWindowsRowsAndStoresTheDesign) {
  // One row is enough to fill one page, which the preview must show later on.
  rows_.Append();
  rows_.FieldByName("CAM_0").SetValue(Variant("fila-uno"));
  rows_.Post();
  DynamicReportStore(connection_)
      .GuardarReporte("QEmple", "ANA", "Diseñable",
                      TemplateToJson(GenerarReporte({{"Campo", "CAM_0"}})));
  TFrmEditarDRepo editar(prompt_);
  // Gives the editor the window's rows, which the designer's preview runs the report on.
  editar.BindData(rows_, 1);
  editar.Cargar(connection_, "Empleados", "ANA", "QEmple");
  int pages = 0;
  double left = 0;
  // Three modal steps nest here: Diseno() opens the designer, this driver triggers the preview,
  // and the inner driver closes it. The locals are captured by reference, which works because
  // Diseno() does not return until the designer has closed.
  OnNextModal([&](QWidget* w) {
    auto* designer = qobject_cast<ReportDesignerDialog*>(w);
    ASSERT_NE(designer, nullptr);
    QAction* preview = designer->findChild<QAction*>("preview");
    ASSERT_TRUE(preview && preview->isVisible());
    // Armed while the designer is still the active window. No event loop runs before trigger()
    // opens the preview, so the timer finds the preview on top.
    OnNextModal([&](QWidget* p) {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(p);
      ASSERT_NE(dialog, nullptr);
      pages = dialog->findChild<QPrintPreviewWidget*>()->pageCount();
      // Closing the preview lets trigger() return, and the outer driver goes on.
      dialog->reject();
    });
    preview->trigger();
    EXPECT_TRUE(designer->Problem().isEmpty()) << designer->Problem().toStdString();
    // Moves the first data memo 30 units to the right and notes its new place, to look for it in
    // the stored template.
    designer->Designer().MoveMemo({2, 0}, 30, 0);
    left = designer->Designer().Memo({2, 0}).left;
    designer->accept();
  });
  editar.Diseno();
  EXPECT_EQ(pages, 1);
  // Accepting the designer only marks the report as changed; the store is written when Aceptar
  // gets its "yes".
  EXPECT_TRUE(editar.Editor().HasChanges());
  prompt_.Answer(true);
  editar.Aceptar();
  const auto stored = DynamicReportStore(connection_).Read("QEmple");
  ASSERT_EQ(stored.size(), 1u);
  // The template is parsed again from storage, so the move has survived the trip through JSON and
  // the database.
  EXPECT_DOUBLE_EQ(TemplateFromJson(*stored[0].plantilla).pages[0].bands[2].memos[0].left, left);
  // A failure along the way would be shown as an error message and not thrown, so the history is
  // searched for one.
  for (const auto& asked : prompt_.History())
    EXPECT_NE(asked.kind, ScriptedPrompt::Kind::Error) << asked.text;
}

// TEST_P cases run only once their fixture has been given its parameters, so this stays after the
// last test.
QZ_OVER_NETWORK(TFrmUDReporTest);

}  // namespace
}  // namespace quorix::testing
