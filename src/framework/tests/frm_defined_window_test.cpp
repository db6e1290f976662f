// The catalogue's windows built from their definitions, on the real application server: the
// grid titled with the definition's labels and sorted, a labelled edit per field in the form
// view, each window opened by name, and the contracts window filtering by employee data.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "components/qbe/tq_sdb_qbe.h"
#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "framework/ui/frm_defined_window.h"
#include "framework/ui/maintenance_window_catalog.h"
#include "framework/ui/master_graphs.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "widgets/ui/db_edit.h"

namespace quorix::testing {
namespace {

// Runs the catalogue's windows against seeded employees, contracts and an indicator. The fixture
// opens a connection, logs in as ANA and keeps the login's answer; Open then builds a window from
// its named definition and starts it with both. The tests read titles and cells through the grid's
// model and query through the DBQbe1 object, while messages collect in the scripted prompt. The
// form depends on the connection and the answer, so it is created last and released first.
class QZ_SUITE(DefinedWindows) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    // Employee 20 goes in before 10 so that sorted output differs from insertion order, and
    // company 2 gets a row that a login to company 1 should not see.
    Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES "
         "(1, 20, 'LUIS', 'GOMEZ'), (1, 10, 'ANA', 'PEREZ'), (2, 30, 'EVA', 'RUIZ')");
    // Employee 10 has one active and one inactive contract, which lets the indicator filter drop a
    // single row of an employee it otherwise keeps.
    Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, SAL_BASI) VALUES "
         "(1, 20, 1, 'A', 900), (1, 10, 2, 'A', 1200), (1, 10, 1, 'I', 1000), (2, 30, 1, 'A', 5)");
    Exec("INSERT INTO IG_INDIC (COD_EMPR, COD_INDI, NOM_INDI) VALUES (1, 'ROT', 'Rotación')");
    Application().Reset();
    Application().SetPrompt(&prompt_);
    // The transport has to be in place before Open() uses it to reach the server.
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // Login fills answer_, which the windows are started with. A fatal failure here keeps the test
    // body from running.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_, &error), 0)
        << error;
  }
  void TearDown() override {
    // The form was started over connection_, so it goes before the connection closes.
    form_.reset();
    connection_.Close();
    ServerTest::TearDown();
  }
  // Replaces the window held before, so a reference from an earlier call is no longer valid. The
  // name must exist in the catalogue, as the definition found is dereferenced at once.
  TfrmDefinedWindow& Open(const char* name) {
    form_ = std::make_unique<TfrmDefinedWindow>(*FindWindowDefinition(name));
    form_->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
    form_->show();
    QApplication::processEvents();
    return *form_;
  }
  // The grid's display texts of a column, by its title.
  std::vector<QString> Column(const QString& title) {
    // Rows come in the order the model shows them, which lets callers check sorting as well. An
    // unknown title gives an empty vector.
    const QAbstractItemModel* model = form_->DBGFrm()->model();
    std::vector<QString> out;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == title)
        for (int r = 0; r < model->rowCount(); ++r)
          out.push_back(model->index(r, c).data().toString());
    return out;
  }

  ScriptedPrompt prompt_;
  SDCOMConnection connection_;
  Variant answer_;
  std::unique_ptr<TfrmDefinedWindow> form_;
};

TEST_P(QZ_SUITE(DefinedWindows), EachWindowTitlesItsGridAndFormWithTheDefinitionsLabels) {
  MaintenanceWindows catalogue;
  RegisterMaintenanceWindows(catalogue);
  for (const WindowDefinition& definition : WindowDefinitions()) {
    // Names the window in every failure message of this pass, since one test covers the whole
    // catalogue.
    SCOPED_TRACE(definition.name);
    EXPECT_NE(catalogue.Find(definition.name), nullptr);
    TfrmDefinedWindow& form = Open(definition.name);
    EXPECT_EQ(form.objectName(), definition.name);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(definition.title));
    EXPECT_EQ(form.DBQbe1().PermiteFiltro, definition.employeeFilters);
    QStringList titles;
    for (int c = 0; c < form.DBGFrm()->model()->columnCount(); ++c)
      titles << form.DBGFrm()->model()->headerData(c, Qt::Horizontal).toString();
    QStringList labels;
    // The grid only has to contain these titles and may have other columns; the form view's labels
    // are compared exactly below, in the definition's order.
    for (const WindowField& f : definition.fields) {
      EXPECT_TRUE(titles.contains(QString::fromUtf8(f.label))) << f.field;
      EXPECT_NE(form.findChild<TDBEdit*>(QString("DBEdit") + f.field), nullptr) << f.field;
      labels << QString::fromUtf8(f.label);
    }
    QStringList shown;
    for (QLabel* l : form.FormView()->findChildren<QLabel*>()) shown << l->text();
    EXPECT_EQ(shown, labels);
    // Opening a window must not have raised a message; the history builds up over the loop, so a
    // message from an earlier window would show here too.
    EXPECT_TRUE(prompt_.History().empty());
  }
}

TEST_P(QZ_SUITE(DefinedWindows), TheContractsAreSortedAndFilteredByTheirEmployeesData) {
  TfrmDefinedWindow& form = Open("frmNmContr");
  // The rows went in as 20/1, 10/2 and 10/1 and come out as 10/1, 10/2 and 20/1, ordered by
  // employee and then by contract. Company 2's contract is absent.
  EXPECT_EQ(Column("Empleado"), (std::vector<QString>{"10", "10", "20"}));
  EXPECT_EQ(Column(QString::fromUtf8("Número de Contrato")), (std::vector<QString>{"1", "2", "1"}));
  // The query button's dialog accepted as it stands, with the employee filters the person chose.
  form.DBQbe1().ShowDialog = [](QbeDialogController& d) { return d.Aceptar(); };
  // The contracts carry no names, so the pattern has to be matched against the employees: only
  // LUIS fits, which leaves employee 20.
  form.DBQbe1().Filtros.personal[0] = "LU%";  // "Nombres"
  form.DBQbe1().Filtros.personalOn = true;
  form.DBQbe1().Click();
  EXPECT_EQ(Column("Empleado"), (std::vector<QString>{"20"}));
  // Clears the name pattern first, or it would still narrow the second query. The indicator then
  // drops 10/1, the inactive contract, and keeps 10/2 and 20/1.
  form.DBQbe1().Filtros = {};
  form.DBQbe1().Filtros.FStValorIndicador = "A";  // "Activos"
  form.DBQbe1().Click();
  EXPECT_EQ(Column("Empleado"), (std::vector<QString>{"10", "20"}));
  EXPECT_EQ(Column(QString::fromUtf8("Número de Contrato")), (std::vector<QString>{"2", "1"}));
}

// The grid shows the fields the window names; the audit columns only to an auditor, whose login
// adds them.
TEST_P(QZ_SUITE(DefinedWindows), TheGridShowsTheNamedFieldsAndTheAuditColumnsToAnAuditor) {
  // Looks up form_ at each call, so the same lambda serves the second window opened below.
  auto titles = [this] {
    const QAbstractItemModel* model = form_->DBGFrm()->model();
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
      out << model->headerData(c, Qt::Horizontal).toString();
    return out;
  };
  Open("frmIgIndic");
  // An equal count together with the absent names shows that the other columns the query may bring
  // are not displayed.
  EXPECT_EQ(titles().size(), static_cast<int>(FindWindowDefinition("frmIgIndic")->fields.size()));
  EXPECT_FALSE(titles().contains("COD_EMPR"));
  EXPECT_FALSE(titles().contains("ACT_USUA"));

  // The second login needs a fresh session, so the old form goes first and the connection is
  // reopened before LUIS logs in.
  form_.reset();
  connection_.Close();
  connection_.Open();
  std::string error;
  ASSERT_EQ(Login(connection_.AppServer(), "LUIS", "clave-luis-1", 1, &answer_, &error), 0)
      << error;
  form_ = std::make_unique<TfrmDefinedWindow>(*FindWindowDefinition("frmIgIndic"));
  form_->IniciarSobre(connection_, answer_, "LUIS", "1", "", "BRIDGE");
  for (const char* audit : {"ACT_USUA", "ACT_HORA", "ACT_ESTA"})
    EXPECT_TRUE(titles().contains(audit));
  // They stay through a new query.
  form_->DBQbe1().Kquery("");
  // An empty query reloads the grid, which must keep the auditor's columns and still leave the
  // company column out.
  EXPECT_TRUE(titles().contains("ACT_HORA"));
  EXPECT_FALSE(titles().contains("COD_EMPR"));
}

TEST_P(QZ_SUITE(DefinedWindows), WithoutTheChartLibraryEveryChartActionSaysSo) {
  TfrmDefinedWindow& form = Open("frmIgVaria");
  auto* graphs = form.findChild<MasterGraphs*>();
  // This test reads the messages as the standard handler shows them, without the error window.
  Application().OnException = nullptr;
  ASSERT_NE(graphs, nullptr);
  // A library name that cannot be loaded, set before any action so that each one meets the
  // failure.
  graphs->library = "QOprGraficaQueNoEsta";
  std::vector<std::function<void()>> actions = {
      [&] { form.findChild<QToolButton*>("SpdBttnGraph")->click(); },
      [&] { form.findChild<QAction*>("MnuGraficasInsertar")->trigger(); },
      [&] { form.findChild<QAction*>("MnuGraficasEditar")->trigger(); },
      [&] { form.findChild<QAction*>("MnuGraficasEliminar")->trigger(); },
      [&] {
        // Raises no message itself: it puts a saved graph into the menu, whose row is triggered
        // after the loop.
        form.ShowToolLists({{}, {"&3 Metas"}, {}, {}});
      },
  };
  for (auto& action : actions) action();
  // A saved graph's row, as the menu lists it.
  QMenu* menu = form.findChild<QMenu*>("MnuGraficas");
  ASSERT_NE(menu, nullptr);
  menu->actions().back()->trigger();
  // Four messages come from the button and the three menu entries, and the fifth from the saved
  // graph's row.
  ASSERT_EQ(prompt_.History().size(), 5u);
  // The text names QOprGrafica.dll whatever name was set in library.
  for (const auto& asked : prompt_.History())
    EXPECT_EQ(asked.text, "No se ha sido posible cargar la librería Gráficos: QOprGrafica.dll.");
  // No busy cursor may be left behind after the failed loads.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
// Going through a macro of its own lets QZ_SUITE expand to the real suite name before
// INSTANTIATE_TEST_SUITE_P pastes it into identifiers.
QZ_OVER_BRIDGE(QZ_SUITE(DefinedWindows));

}  // namespace
}  // namespace quorix::testing
