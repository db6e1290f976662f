// Editing saved dynamic reports on the real application server: renaming with its check and
// audit fields, a designed template stored back, and the questions of accepting and cancelling.

#include <gtest/gtest.h>

#include "framework/report/dynamic_report_editor.h"
#include "platform/scripted_prompt.h"
#include "report_server_fixture.h"

namespace quorix::testing {
namespace {

// Each test starts with two stored reports without a template, R1 and R2, last written by LUIS.
// The editor works as ANA, so the audit fields show which rows were really updated.
class QZ_SUITE(DynamicReportEditorTest) : public ReportServerTest {
 protected:
  void SetUp() override {
    ReportServerTest::SetUp();
    if (!Ready()) return;
    for (int n : {1, 2}) {
      Exec(
          "INSERT INTO GN_DREPO (ACT_USUA, ACT_HORA, ACT_ESTA, FOR_DREP, RMT_DREP, NOM_DREP, RUT_DREP) "
          "VALUES ('LUIS', CURRENT_TIMESTAMP, 'A', 'QEmple', ?, ?, 'PLANTILLA DINAMICA FASTREPORTS')",
          {Variant(n), Variant("R" + std::to_string(n))});
    }
    // The rows are stored under QEmple and opened as QEMPLE; finding both of them depends on
    // ignoring case.
    editor_.EditarReporteDinamico(connection_, "Empleados", "ANA", "QEMPLE");
  }
  // Queries the server directly instead of the editor's dataset, which tells pending edits from
  // applied ones. The columns are 0 number, 1 name, 2 state, 3 user and 4 template.
  std::vector<std::vector<Variant>> Stored() {
    return Rows(
        connection_.AppServer(),
        "SELECT RMT_DREP, NOM_DREP, ACT_ESTA, ACT_USUA, REP_PLAN FROM GN_DREPO ORDER BY RMT_DREP");
  }
  ScriptedPrompt prompt_;
  // Built with prompt_, so it has to be declared after it.
  DynamicReportEditor editor_{prompt_};
};

TEST_P(QZ_SUITE(DynamicReportEditorTest), RenamesAndStoresTheDesignAfterTheQuestion) {
  EXPECT_TRUE(editor_.DesignAvailable());
  EXPECT_EQ(editor_.Caption(), "Quorix - Empleados");
  ASSERT_EQ(editor_.Reports().RecordCount(), 2);
  EXPECT_TRUE(editor_.Aceptar());  // no changes: closes without a question
  EXPECT_TRUE(prompt_.History().empty());

  editor_.Reports().First();
  // A name of spaces alone is refused before anything is changed, so no edit is left pending.
  EXPECT_THROW(editor_.Rename("   "), Error);
  EXPECT_FALSE(editor_.HasChanges());
  editor_.Rename("Lista nueva");
  EXPECT_EQ(editor_.Plantilla(), std::nullopt);
  editor_.SetPlantilla("{\"format\":\"quorix-report\"}");
  EXPECT_EQ(editor_.Plantilla(), "{\"format\":\"quorix-report\"}");
  EXPECT_EQ(Stored()[0][1].AsString(), "R1");  // nothing sent yet

  prompt_.Answer(false);
  EXPECT_FALSE(editor_.Aceptar());
  // The refused question kept the edits, so this second call sends the same rename and template.
  prompt_.Answer(true);
  EXPECT_TRUE(editor_.Aceptar());
  EXPECT_EQ(prompt_.History().back().text, kPreguntaEditarReportes);
  const auto rows = Stored();
  EXPECT_EQ(rows[0][1].AsString(), "Lista nueva");
  // The edited row changes its state from A to M and its user to ANA, while R2 keeps its name and
  // state because untouched rows are not updated.
  EXPECT_EQ(rows[0][2].AsString(), "M");
  EXPECT_EQ(rows[0][3].AsString().substr(0, 3), "ANA");
  EXPECT_FALSE(rows[0][4].IsNull());
  EXPECT_EQ(rows[1][1].AsString(), "R2");
  EXPECT_EQ(rows[1][2].AsString(), "A");
}

TEST_P(QZ_SUITE(DynamicReportEditorTest), CancellingAsksOnlyWithChangesAndDiscardsThem) {
  EXPECT_TRUE(editor_.Cancelar());
  EXPECT_TRUE(prompt_.History().empty());
  editor_.Reports().First();
  editor_.Rename("Otro");
  // Answering no keeps the pending rename and the editor open; answering yes drops it, and the
  // server still holds R1 since nothing was sent.
  prompt_.Answer(false);
  EXPECT_FALSE(editor_.Cancelar());
  EXPECT_TRUE(editor_.HasChanges());
  prompt_.Answer(true);
  EXPECT_TRUE(editor_.Cancelar());
  EXPECT_EQ(prompt_.History().back().text, kPreguntaCancelarEdicion);
  EXPECT_FALSE(editor_.HasChanges());
  EXPECT_EQ(Stored()[0][1].AsString(), "R1");
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(DynamicReportEditorTest));

}  // namespace
}  // namespace quorix::testing
