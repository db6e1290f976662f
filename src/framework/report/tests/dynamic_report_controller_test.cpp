// The dynamic report window's decisions on the real application server: the fields offered,
// "&Generar" and its messages, the proposed name, saving after the question and opening it again.

#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "data/dcom_connection.h"
#include "framework/report/dynamic_report_controller.h"
#include "framework/report/generated_template.h"
#include "platform/scripted_prompt.h"
#include "report_server_fixture.h"

namespace quorix::testing {
namespace {

// Runs the controller over a local dataset of eight fields and three rows, while the saved reports
// live in the server's GN_DREPO table. The controller works on rows_ and prompt_, so it is
// declared after them.
class QZ_SUITE(DynamicReportControllerTest) : public ReportServerTest {
 protected:
  void SetUp() override {
    ReportServerTest::SetUp();
    if (!Ready()) return;
    std::vector<FieldDef> defs;
    for (const char* name : {"COD_EMPR", "COD_EMPL", "NOM_EMPL", "CAS_CONT", "ACT_USUA", "ACT_HORA",
                             "ACT_ESTA", "OCULTO"}) {
      defs.push_back({name, FieldType::String, 20});
    }
    rows_.SetFieldDefs(defs);
    rows_.CreateDataSet();
    for (int i = 0; i < 3; ++i) {
      rows_.Append();
      rows_.FieldByName("NOM_EMPL").SetValue(Variant("E" + std::to_string(i)));
      rows_.Post();
    }
    rows_.FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
    // Neither list expected in the tests holds OCULTO, so a hidden field is withheld even from
    // auditors.
    rows_.FieldByName("OCULTO").Visible = false;
  }
  void TearDown() override {
    // The controller goes before the base fixture is torn down, since it was started with that
    // fixture's connection.
    controller_.reset();
    ReportServerTest::TearDown();
  }
  // On a second call, the assignment destroys the previous controller before the new one is
  // started on rows_, so two never work on the dataset at once.
  DynamicReportController& Open(bool auditor) {
    controller_ = std::make_unique<DynamicReportController>(prompt_);
    controller_->IniciarReporteDinamico(connection_, 1, rows_, auditor, "Empleados",
                                        "TFrmEmpleados", "ANA", "QEmple");
    controller_->CargarCampos(rows_);
    return *controller_;
  }
  std::vector<std::string> Offered() {
    std::vector<std::string> codes;
    for (const auto& e : controller_->Fields().Available()) codes.push_back(e.code);
    return codes;
  }
  TClientDataSet rows_;
  ScriptedPrompt prompt_;
  std::unique_ptr<DynamicReportController> controller_;
};

TEST_P(QZ_SUITE(DynamicReportControllerTest), OffersTheAuditFieldsOnlyToAuditors) {
  Open(false);
  // Six of the eight fields are missing here. COD_EMPR and the three ACT_ fields appear for the
  // auditor below, while CAS_CONT and OCULTO stay out of both lists.
  EXPECT_EQ(Offered(), (std::vector<std::string>{"COD_EMPL", "NOM_EMPL"}));
  EXPECT_EQ(controller_->Fields().Available()[1].caption, "Nombre");
  EXPECT_EQ(controller_->Caption(), "Quorix - Empleados");
  Open(true);
  EXPECT_EQ(Offered(), (std::vector<std::string>{"COD_EMPR", "COD_EMPL", "NOM_EMPL", "ACT_USUA",
                                                 "ACT_HORA", "ACT_ESTA"}));
  EXPECT_TRUE(controller_->Fields().Chosen().empty());
}

TEST_P(QZ_SUITE(DynamicReportControllerTest), MainDatasetWaitsOnItsFirstRowAndGoesBack) {
  // Starting on row 3 makes both moves visible: to row 1 when the controller opens, and back to
  // row 3 when it is destroyed.
  rows_.Last();
  Open(false);
  EXPECT_EQ(rows_.RecNo(), 1);
  controller_.reset();
  EXPECT_EQ(rows_.RecNo(), 3);
}

TEST_P(QZ_SUITE(DynamicReportControllerTest), GenerarRefusesNoFieldsWithItsMessage) {
  Open(false);
  EXPECT_FALSE(controller_->Generar());
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, kSinCamposReporte);
  EXPECT_FALSE(controller_->Generated());
}

TEST_P(QZ_SUITE(DynamicReportControllerTest), SavesAfterTheQuestionAndOpensItAgain) {
  // The number 5 keeps two results apart: the proposed name ends in 2, one more than the single
  // stored report, while the new report is saved as 6, one more than the highest number. The
  // program is stored as QEMPLE and opened as QEmple, so both results also depend on matching
  // without regard to case.
  Exec(
      "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP) "
      "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEMPLE', 5, 'Viejo', 'x')");
  Open(false);
  EXPECT_EQ(controller_->ProposedName(), "Reporte Dinámico 2");
  controller_->Fields().ChooseAll();
  ASSERT_TRUE(controller_->Generar());
  prompt_.Answer(false);
  EXPECT_FALSE(controller_->GuardarReporte("Lista"));
  EXPECT_FALSE(controller_->ReportCreated());
  // Answering no left the generated report in place, so saving works now without calling Generar
  // again. A successful save then clears the choice and offers both fields anew.
  prompt_.Answer(true);
  ASSERT_TRUE(controller_->GuardarReporte("Lista"));
  EXPECT_EQ(prompt_.History().back().text, kPreguntaGuardarReporte);
  EXPECT_TRUE(controller_->ReportCreated());
  EXPECT_FALSE(controller_->Generated());
  EXPECT_TRUE(controller_->Fields().Chosen().empty());
  EXPECT_EQ(controller_->Fields().Available().size(), 2u);

  const auto saved = controller_->AbrirReporteDinamico(6);
  ASSERT_TRUE(saved.has_value());
  // No label was set for COD_EMPL, so its field name serves as the caption, whereas NOM_EMPL goes
  // by "Nombre".
  EXPECT_EQ(*saved, GenerarReporte({{"COD_EMPL", "COD_EMPL"}, {"Nombre", "NOM_EMPL"}}));
  EXPECT_EQ(controller_->AbrirReporteDinamico(5), std::nullopt);  // its template is Null
  EXPECT_EQ(controller_->AbrirReporteDinamico(9), std::nullopt);
}

// The stored bytes break off inside three open arrays, far below the nesting limit, so it is the
// JSON parser that fails. Opening such a report throws, unlike one with a Null template, which
// gives nullopt.
TEST_P(QZ_SUITE(DynamicReportControllerTest), HostileStoredTemplateIsRefusedWithAMessage) {
  Exec(
      "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP, REP_PLAN) "
      "VALUES ('ANA', CURRENT_TIMESTAMP, 'A', 'QEmple', 1, 'Malo', 'x', ?)",
      {Variant(Blob{{'{', '"', 'x', '"', ':', '[', '[', '['}})});
  Open(false);
  EXPECT_THROW(controller_->AbrirReporteDinamico(1), ReportTemplateError);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(DynamicReportControllerTest));

}  // namespace
}  // namespace quorix::testing
