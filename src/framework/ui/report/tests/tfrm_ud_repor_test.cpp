// The dynamic report window offscreen on the real application server: the arrows, "&Generar"
// enabling the three buttons, and "&Guardar" after its question.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "data/client_dataset.h"
#include "data/dcom_connection.h"
#include "framework/report/generated_template.h"
#include "framework/report/tests/report_server_fixture.h"
#include "framework/ui/report/tfrm_editar_drepo.h"
#include "framework/ui/report/tfrm_eliminar_drepo.h"
#include "framework/ui/report/tfrm_ud_repor.h"
#include "platform/scripted_prompt.h"

namespace quorix::testing {
namespace {

class TFrmUDReporTest : public ReportServerTest {
 protected:
  void SetUp() override {
    ReportServerTest::SetUp();
    if (!Ready()) return;
    std::vector<FieldDef> defs;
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
    window_.reset();
    ReportServerTest::TearDown();
  }
  void Click(const char* name) { QTest::mouseClick(&window_->Button(name), Qt::LeftButton); }

  TClientDataSet rows_;
  ScriptedPrompt prompt_;
  std::unique_ptr<TFrmUDRepor> window_;
};

TEST_P(TFrmUDReporTest, ArrowsGenerateAndSave) {
  EXPECT_EQ(window_->windowTitle(), "Quorix - Empleados");
  EXPECT_EQ(window_->NameBox().text(), "Reporte Dinámico 1");
  EXPECT_FALSE(window_->Button("guardar").isEnabled());
  EXPECT_EQ(window_->Button("guardar").toolTip(), "Guardar en el Menú");

  Click("chooseAll");
  EXPECT_EQ(window_->Chosen().count(), 14);
  Click("generar");
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, kDemasiadosCamposReporte);
  EXPECT_FALSE(window_->Button("preview").isEnabled());

  window_->Chosen().item(13)->setSelected(true);
  Click("returnOne");
  EXPECT_EQ(window_->Available().count(), 1);
  Click("generar");
  EXPECT_TRUE(window_->Button("preview").isEnabled());
  EXPECT_TRUE(window_->Button("diseno").isEnabled());
  EXPECT_TRUE(window_->Button("guardar").isEnabled());
  EXPECT_EQ(window_->Controller().WorkingReport().pages[0].orientation, Orientation::Landscape);

  prompt_.Answer(true);
  window_->NameBox().setText("Lista de empleados");
  Click("guardar");
  EXPECT_EQ(prompt_.PendingAnswers(), 0u);
  EXPECT_FALSE(window_->Button("guardar").isEnabled());
  EXPECT_EQ(window_->Chosen().count(), 0);
  const auto rows = Rows(connection_.AppServer(),
                         "SELECT RMT_DREP, NOM_DREP FROM GN_DREPO WHERE FOR_DREP = 'QEmple'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsInteger(), 1);
  EXPECT_EQ(rows[0][1].AsString(), "Lista de empleados");
}

TEST_P(TFrmUDReporTest, SavedReportWithoutTemplateDoesNothingAndAHostileOneSaysWhy) {
  Exec(
      "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP) "
      "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEmple', 1, 'Sin plantilla', 'x')");
  Exec(
      "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP, REP_PLAN) "
      "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEmple', 2, 'Malo', 'x', ?)",
      {Variant(Blob{{'n', 'o', 'p', 'e'}})});
  const auto before = prompt_.History().size();
  EXPECT_FALSE(window_->AbrirReporteDinamico(1));
  EXPECT_EQ(prompt_.History().size(), before);
  EXPECT_FALSE(window_->AbrirReporteDinamico(2));
  ASSERT_EQ(prompt_.History().size(), before + 1);
  EXPECT_EQ(prompt_.History().back().kind, ScriptedPrompt::Kind::Error);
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
  eliminar.Cargar(connection_, "Empleados", "qemple");
  ASSERT_EQ(eliminar.Grid().rowCount(), 3);
  eliminar.Aceptar();  // nothing selected: no question
  EXPECT_TRUE(prompt_.History().empty());
  eliminar.Grid().selectRow(0);
  eliminar.Grid().selectRow(2);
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
  EXPECT_EQ(rows[0][0].AsInteger(), 2);
}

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
  editar.Names().setCurrentRow(1);
  EXPECT_EQ(editar.NameBox().text(), "R2");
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
  EXPECT_EQ(rows[1][1].AsString(), "M");
}

QZ_OVER_NETWORK(TFrmUDReporTest);

}  // namespace
}  // namespace quorix::testing
