// The variables window on the real application server: the company's variables in the grid, the
// form view's labelled edits on the current record, and an edit that reaches the database.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "framework/ui/frm_ig_varia.h"
#include "framework/ui/maintenance_window_catalog.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "widgets/ui/db_edit.h"

namespace quorix::testing {
namespace {

class QZ_SUITE(VariablesWindow) : public ServerTest {
 protected:
  // The base SetUp can skip the test when it has no server, but a skip only leaves the base
  // function, so this override has to check for it and return before touching the database.
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    // Two rows belong to company 1 and one to company 2, so a grid of two rows shows that the
    // window keeps to its company. COSTOS is inserted after VENTAS yet expected first, and the two
    // carry different audit users and states so that moving between them is visible.
    Exec(
        "INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI, ACT_USUA, ACT_ESTA) VALUES "
        "(1, 'VENTAS', 'Ventas del mes', 100, 'ANA', 'A'), (1, 'COSTOS', 'Costos del mes', 80, 'LUIS', 'M'), "
        "(2, 'PLANTA', 'Planta', 5, 'ANA', 'A')");
    Application().Reset();
    Application().SetPrompt(&prompt_);
    // The transport goes in before Open, so the connection reaches this test's server.
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // A fatal failure here also keeps the test body from running, which matters because the form
    // below starts from the login's answer.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_, &error), 0)
        << error;
    form_ = std::make_unique<TfrmIgVaria>();
    form_->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
    form_->show();
    QApplication::processEvents();
  }
  // This also runs after a skipped SetUp, when form_ is still null and reset does nothing. The
  // form goes before the connection it was started over, and the connection before the server.
  void TearDown() override {
    form_.reset();
    connection_.Close();
    ServerTest::TearDown();
  }
  // The name is matched exactly, case included: "act_usua" looks for "DBEditact_usua". An edit
  // that is not there gives nullptr.
  TDBEdit* Edit(const char* field) { return form_->findChild<TDBEdit*>(QString("DBEdit") + field); }

  ScriptedPrompt prompt_;
  SDCOMConnection connection_;
  Variant answer_;
  std::unique_ptr<TfrmIgVaria> form_;
};

TEST_P(QZ_SUITE(VariablesWindow), ShowsTheCompanysVariablesInGridAndForm) {
  const QAbstractItemModel* model = form_->DBGFrm()->model();
  ASSERT_EQ(model->rowCount(), 2);
  // The column is found by its heading, so its position may change. With no match it stays at -1
  // and the assertion below stops the test before the model is read.
  int codeColumn = -1;
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8("Código"))
      codeColumn = c;
  ASSERT_GE(codeColumn, 0);
  EXPECT_EQ(model->index(0, codeColumn).data().toString(), "COSTOS");
  EXPECT_EQ(model->index(1, codeColumn).data().toString(), "VENTAS");

  form_->SpeedButton1Click();
  ASSERT_TRUE(form_->FormViewShown());
  ASSERT_NE(Edit("NOM_VARI"), nullptr);
  EXPECT_EQ(Edit("NOM_VARI")->text(), "Costos del mes");
  auto* label = qobject_cast<QLabel*>(form_->FormView()->findChild<QLabel*>());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString::fromUtf8("Código"));
  // The audit panel follows the record.
  auto auditState = [&] {
    // The texts of all checked buttons are joined, so two checked at once would give a combined
    // text and fail the comparison, and none gives an empty one.
    QString checked;
    for (QRadioButton* r : form_->findChild<QWidget*>("RdgActEsta")->findChildren<QRadioButton*>())
      if (r->isChecked()) checked += r->text();
    return checked;
  };
  EXPECT_EQ(Edit("act_usua")->text(), "LUIS");
  EXPECT_EQ(auditState(), QString::fromUtf8("Modificó"));
  // Only the dataset is moved. The edits and the audit panel have to follow it from COSTOS (LUIS,
  // 'M') to VENTAS (ANA, 'A').
  form_->QryIgVaria().Next();
  EXPECT_EQ(Edit("COD_VARI")->text(), "VENTAS");
  EXPECT_EQ(Edit("act_usua")->text(), "ANA");
  EXPECT_EQ(auditState(), QString::fromUtf8("Adicionó"));
}

TEST_P(QZ_SUITE(VariablesWindow), AnEditInTheFormViewReachesTheDatabase) {
  form_->SpeedButton1Click();
  TDBEdit* name = Edit("NOM_VARI");
  name->setFocus();
  // With everything selected, the first key typed replaces "Costos del mes" instead of adding to
  // it.
  name->selectAll();
  QTest::keyClicks(name, "Costos fijos");
  // Nothing has called Edit on the dataset: typing in the control is what takes it out of Browse.
  EXPECT_EQ(form_->QryIgVaria().State(), DataSetState::Edit);
  QTest::keyClick(name, Qt::Key_Return);
  // The navigator's buttons are named by prefix and the number of their enum value.
  form_
      ->findChild<QToolButton*>(QString("QNvgdrFrm%1").arg(static_cast<int>(NavigatorButton::Post)))
      ->click();
  EXPECT_EQ(form_->QryIgVaria().State(), DataSetState::Browse);
  // The value is read back with a query on the server, so an edit held only in the client's
  // dataset would not pass.
  const auto rows =
      Rows(connection_.AppServer(), "SELECT NOM_VARI FROM IG_VARIA WHERE COD_VARI = 'COSTOS'");
  EXPECT_EQ(rows.at(0).at(0).AsString(), "Costos fijos");
  EXPECT_TRUE(prompt_.History().empty());
}

TEST_P(QZ_SUITE(VariablesWindow), ANewVariableBelongsToTheWindowsCompany) {
  form_->QryIgVaria().Append();
  // COD_EMPR is left unset on purpose: the 1 expected below has to come from the window, which was
  // started for company 1.
  form_->QryIgVaria().FieldByName("COD_VARI").SetAsString("NUEVA");
  form_->QryIgVaria().Post();
  const auto rows =
      Rows(connection_.AppServer(), "SELECT COD_EMPR FROM IG_VARIA WHERE COD_VARI = 'NUEVA'");
  EXPECT_EQ(rows.at(0).at(0).AsInteger(), 1);
}

TEST(VariablesWindowCatalog, TheHostOpensItByName) {
  MaintenanceWindows windows;
  RegisterMaintenanceWindows(windows);
  EXPECT_NE(windows.Find("FRMIGVARIA"), nullptr);
}

#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
QZ_OVER_BRIDGE(QZ_SUITE(VariablesWindow));

}  // namespace
}  // namespace quorix::testing
