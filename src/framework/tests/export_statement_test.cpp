// The statement rewriting of exports, the level fields and the structure checks.

#include <gtest/gtest.h>

#include <memory>

#include "data/client_dataset.h"
#include "framework/export/export_statement.h"
#include "framework/export/export_structure.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Checks the text and field handling behind an export without any server. SplitStatement cuts a
// statement into its condition and order, and the tests for DetailExportStatement,
// ExportTestStatement and ExportRowsStatement show those parts of the main statement being joined
// to another one. Parameters are then copied between datasets by name or by position. The last
// tests work on datasets that have fields but no rows: adding the calculated level fields,
// refusing binary fields, and taking over the display properties of a source dataset.
struct SplitCase {
  const char* sql;
  const char* condition;
  const char* order;
};

class SplitStatementTest : public ::testing::TestWithParam<SplitCase> {};

// Both parts are compared verbatim, keyword included; a part that is absent is an empty string.
TEST_P(SplitStatementTest, FindsConditionAndOrder) {
  const StatementParts parts = SplitStatement(GetParam().sql);
  EXPECT_EQ(parts.condition, GetParam().condition);
  EXPECT_EQ(parts.order, GetParam().order);
}

// The condition keeps its trailing blank when an order follows, and the case of the keywords is
// kept. The third case has a line break between order and by. The last one has WHERE inside the
// word NOWHERE and both keywords inside a quoted text, and neither may be taken for the start of a
// clause.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitStatementTest,
    ::testing::Values(SplitCase{"SELECT * FROM T WHERE A = 1 ORDER BY B", "WHERE A = 1 ",
                                "ORDER BY B"},
                      SplitCase{"select * from t where a = 1", "where a = 1", ""},
                      SplitCase{"SELECT * FROM T order\n  by B DESC", "", "order\n  by B DESC"},
                      SplitCase{"SELECT * FROM T", "", ""},
                      SplitCase{"SELECT NOWHERE FROM T WHERE X = 'WHERE ORDER BY' ORDER BY 1",
                                "WHERE X = 'WHERE ORDER BY' ", "ORDER BY 1"}));

struct DetailCase {
  const char* detail;
  const char* main;
  const char* expected;
};

class DetailStatementTest : public ::testing::TestWithParam<DetailCase> {};

TEST_P(DetailStatementTest, TakesTheMainConditionAndOrder) {
  EXPECT_EQ(DetailExportStatement(GetParam().detail, GetParam().main), GetParam().expected);
}

// The main condition keeps its WHERE when the detail has none and becomes AND when it has one,
// since a statement takes a single WHERE. Each added part starts on a new line. A main statement
// with neither part leaves the detail exactly as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailStatementTest,
    ::testing::Values(
        DetailCase{"SELECT * FROM NM_FAMIL", "SELECT * FROM BI_EMPLE WHERE COD_EMPR = :COD_EMPR",
                   "SELECT * FROM NM_FAMIL\nWHERE COD_EMPR = :COD_EMPR"},
        DetailCase{
            "SELECT * FROM NM_FAMIL WHERE TIP_FAMI = 'H'",
            "SELECT * FROM BI_EMPLE where COD_EMPR = 1 ORDER BY COD_EMPL",
            "SELECT * FROM NM_FAMIL WHERE TIP_FAMI = 'H'\nAND COD_EMPR = 1 \nORDER BY COD_EMPL"},
        DetailCase{"SELECT * FROM NM_FAMIL", "SELECT * FROM BI_EMPLE", "SELECT * FROM NM_FAMIL"}));

// One dataset statement with the two texts made from it: test selects no rows, so it yields just
// the columns, and rows selects the data.
struct ExportCase {
  const char* datasetSql;
  const char* test;
  const char* rows;
};

class ExportStatementTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportStatementTest, AddsTheDatasetConditionAndOrder) {
  const std::string exportSql = "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE";
  EXPECT_EQ(ExportTestStatement(exportSql, GetParam().datasetSql), GetParam().test);
  EXPECT_EQ(ExportRowsStatement(exportSql, GetParam().datasetSql), GetParam().rows);
}

// The impossible condition 1=0 goes before the ORDER BY, as AND after an existing condition or as
// WHERE without one. In the second case the dataset itself was opened with 1=0: the test statement
// simply adds another, but the rows statement has to remove it or the export would be empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportStatementTest,
    ::testing::Values(
        ExportCase{
            "SELECT * FROM BI_EMPLE WHERE COD_EMPR = :E ORDER BY NOM_EMPL",
            "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = :E\r\n AND 1=0 ORDER BY NOM_EMPL",
            "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = :E ORDER BY NOM_EMPL"},
        ExportCase{
            "SELECT * FROM BI_EMPLE WHERE COD_EMPR = 1 and 1=0",
            "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1 and 1=0\r\n AND 1=0 ",
            "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1"},
        ExportCase{"SELECT * FROM BI_EMPLE", "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE 1=0 ",
                   "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE"}));

TEST(ExportParams, AreCopiedByNameOrByPosition) {
  TClientDataSet main, detail, other;
  // Setting the text creates one parameter for each :name, which is why they can be looked up
  // right away.
  main.SetCommandText("SELECT * FROM T WHERE COD_EMPR = :COD_EMPR AND FEC_INGR > :DESDE");
  main.Params().ParamByName("COD_EMPR").SetAsInteger(3);
  // The half day makes the value noon, so losing the time part would show.
  main.Params().ParamByName("DESDE").SetAsDateTime(TDateTime(45000.5));
  // The name differs in case from the one in main and still has to match. X has no counterpart
  // there and stays Null.
  detail.SetCommandText("SELECT * FROM D WHERE cod_empr = :cod_empr AND X = :X");
  CopyParamsByName(main.Params(), detail.Params());
  EXPECT_EQ(detail.Params().ParamByName("cod_empr").Value(), Variant(3));
  // The type travels with the value, as the detail parameter was never given one here.
  EXPECT_EQ(detail.Params().ParamByName("cod_empr").DataType(), FieldType::Integer);
  EXPECT_TRUE(detail.Params().ParamByName("X").IsNull());

  other.SetCommandText("SELECT * FROM T WHERE A = :A AND B = :B");
  // The names do not match at all, so only the position counts: A takes the 3 of COD_EMPR and B
  // the date of DESDE.
  CopyParamsByPosition(main.Params(), other.Params());
  EXPECT_EQ(other.Params()[0].Value(), Variant(3));
  EXPECT_EQ(other.Params()[1].DataType(), FieldType::DateTime);
  EXPECT_EQ(other.Params()[1].Value(), Variant(TDateTime(45000.5)));
}

// Creates the fields but no data, which is enough because the checks below look at fields only.
std::unique_ptr<TClientDataSet> WithFields(const std::vector<FieldDef>& defs) {
  auto ds = std::make_unique<TClientDataSet>("CdsTmpExpExcel");
  ds->SetFieldDefs(defs);
  ds->CreateFields();
  return ds;
}

TEST(LevelFields, NameEachLevelCodeAndTheCodesWithTheLastLevel) {
  // A single level code asks for its own name field and nothing more; the field with the joined
  // codes is not asked for.
  auto some = WithFields({{"COD_NIV2", FieldType::String, 10}, {"COD_EMPL", FieldType::Integer}});
  EXPECT_EQ(MissingLevelFields(*some),
            (std::vector<LevelFieldDef>{{"DtfNmbNiv2", "Nombre Nivel 2", 90}}));
  EXPECT_FALSE(HasAllLevelCodes(*some));

  std::vector<FieldDef> all;
  for (int k = 1; k <= 7; ++k)
    all.push_back({"COD_NIV" + std::to_string(k), FieldType::String, 10});
  // One name field is already there, so it must not be listed again.
  all.push_back({"DtfNmbNiv3", FieldType::String, 90});
  auto full = WithFields(all);
  const auto missing = MissingLevelFields(*full);
  // Seven levels less the existing DtfNmbNiv3 make six names, and DtfCodNiveles makes seven.
  ASSERT_EQ(missing.size(), 7u);
  EXPECT_EQ(missing.back(), (LevelFieldDef{"DtfCodNiveles", "Códigos de Nivel", 20}));
  AddLevelFields(*full);
  // What is missing is worked out from the fields present, so after adding them nothing is left to
  // add.
  EXPECT_TRUE(MissingLevelFields(*full).empty());
  EXPECT_TRUE(HasAllLevelCodes(*full));
  const TField& name7 = full->FieldByName("DtfNmbNiv7");
  EXPECT_EQ(name7.Kind(), FieldKind::Calculated);
  EXPECT_EQ(name7.DisplayLabel(), "Nombre Nivel 7");
  EXPECT_EQ(name7.DisplayWidth(), 90);
}

TEST(ExportStructure, RefusesBinaryFieldsAndFieldsTheSourceLacks) {
  auto binary = WithFields({{"COD_EMPL", FieldType::Integer}, {"FOTO", FieldType::Blob}});
  try {
    CheckNoBinaryFields(*binary);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "La consulta tiene campos Binarios los cuales no pueden ser exportados a MS "
                 "Excel.\rValide por favor.");
  }
  // A memo is text and passes, unlike the blob above.
  auto memo = WithFields({{"OBS", FieldType::Memo}});
  EXPECT_NO_THROW(CheckNoBinaryFields(*memo));

  auto source = WithFields({{"COD_EMPL", FieldType::Integer}, {"SUE_BASE", FieldType::Float}});
  source->FieldByName("COD_EMPL").SetDisplayLabel("Código");
  source->FieldByName("COD_EMPL").Visible = false;
  source->FieldByName("SUE_BASE").DisplayFormat = "#,##0.00";
  source->FieldByName("SUE_BASE").Currency = true;
  // The fields are in the opposite order to the source, so matching by position would give each
  // the other's properties.
  auto exported = WithFields({{"SUE_BASE", FieldType::Float}, {"COD_EMPL", FieldType::Integer}});
  TakeSourceFieldProperties(*exported, *source);
  EXPECT_EQ(exported->FieldByName("COD_EMPL").DisplayLabel(), "Código");
  EXPECT_FALSE(exported->FieldByName("COD_EMPL").Visible);
  EXPECT_EQ(exported->FieldByName("SUE_BASE").DisplayFormat, "#,##0.00");
  EXPECT_TRUE(exported->FieldByName("SUE_BASE").Currency);

  // NOM_EMPL exists only in the export, and one such field is enough to refuse the whole dataset.
  auto wider = WithFields({{"COD_EMPL", FieldType::Integer}, {"NOM_EMPL", FieldType::String, 9}});
  try {
    TakeSourceFieldProperties(*wider, *source);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "La estructura de Dataset de exportación no es igual al Dataset principal. "
                 "Valide por favor.");
  }
}

}  // namespace
}  // namespace quorix
