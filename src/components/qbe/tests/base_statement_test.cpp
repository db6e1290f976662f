// The base statement's analysis and the field list built from a dataset.
#include "components/qbe/base_statement.h"

#include <gtest/gtest.h>

#include "components/qbe/field_list.h"
#include "data/client_dataset.h"

namespace quorix {
namespace {

// Feeds SQL texts to AnalyseBaseStatement and checks the parts it reports, then hands such
// results, together with a client dataset, to BuildQbeFieldList and checks which columns come
// back. The list depends on both inputs: the dataset gives the fields and their order, while the
// statement's alias or select list decides how each name is written. Rules and earlier conditions
// are passed in as further arguments. The fixture builds its dataset afresh for each test.
TEST(BaseStatement, SingleTableWithoutAlias) {
  const BaseStatement b = AnalyseBaseStatement(
      "select COD_EMPL, NOM_EMPL from BI_EMPLE where COD_EMPR = :P order by 1");
  EXPECT_EQ(b.fromPart, "from BI_EMPLE");
  EXPECT_EQ(b.mainTable, "BI_EMPLE");
  EXPECT_EQ(b.GStTabEmpr, "BI_EMPLE");
  EXPECT_FALSE(b.FExAlias);
  EXPECT_FALSE(b.FExJoin);
  EXPECT_TRUE(b.FBoBiEmple);
  EXPECT_FALSE(b.FBoNmContr);
  EXPECT_TRUE(b.hasWhere);
  // The clause is everything behind the word where, so a trailing "order by 1" stays part of it.
  EXPECT_EQ(b.whereClause, "COD_EMPR = :P order by 1");
}

TEST(BaseStatement, AliasAndJoinWithTheSelectListColumns) {
  const BaseStatement b = AnalyseBaseStatement(
      "SELECT E.COD_EMPL, E.NOM_EMPL, COALESCE(C.SAL_BASI, 0) SALARIO, DISTINCT_X, C.FEC_INGR\n"
      "FROM BI_EMPLE E, NM_CONTR C");
  EXPECT_EQ(b.mainTable, "BI_EMPLE");
  // With an alias this holds the alias; without one it holds the table name, as in the test above.
  EXPECT_EQ(b.GStTabEmpr, "E");
  EXPECT_TRUE(b.FExAlias);
  EXPECT_TRUE(b.FExJoin);
  EXPECT_TRUE(b.FBoNmContr);
  EXPECT_FALSE(b.hasWhere);
  // An item with its own alias is listed by that alias, and the comma inside COALESCE(C.SAL_BASI,
  // 0) does not split the item. DISTINCT_X stays a column, since only the whole word would be a
  // keyword.
  EXPECT_EQ(b.selectColumns, (std::vector<std::string>{"E.COD_EMPL", "E.NOM_EMPL", "SALARIO",
                                                       "DISTINCT_X", "C.FEC_INGR"}));
}

TEST(BaseStatement, WordsAreFoundWholeAndOutsideLiterals) {
  const BaseStatement b =
      AnalyseBaseStatement("SELECT FROM_X, 'FROM NM_CONTR' FROM GN_CARGO AS G WHERE X = 1");
  EXPECT_EQ(b.mainTable, "GN_CARGO");
  EXPECT_EQ(b.GStTabEmpr, "G");
  EXPECT_FALSE(b.FBoNmContr);
  // The WHERE at offset 2 is skipped because _X continues the word; the lower-case one at offset
  // 10 matches.
  EXPECT_EQ(FindSqlWord("a WHERE_X where", "WHERE"), 10u);
}

class FieldListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<FieldDef> defs;
    auto def = [&](const char* name, FieldType type) {
      FieldDef d;
      d.name = name;
      d.type = type;
      defs.push_back(d);
    };
    def("COD_EMPR", FieldType::SmallInt);
    def("COD_EMPL", FieldType::Float);
    def("NOM_EMPL", FieldType::String);
    def("FEC_NACI", FieldType::DateTime);
    def("OBS_EMPL", FieldType::Memo);
    def("FOT_EMPL", FieldType::Blob);
    def("ADJ_GUID", FieldType::String);
    def("CAS_CONT", FieldType::String);
    def("ACT_USUA", FieldType::String);
    def("SEC_EMPL", FieldType::Integer);
    ds.SetFieldDefs(defs);
    // The definitions go in before the dataset is created, and the single fields are adjusted only
    // once it exists.
    ds.CreateDataSet();
    ds.FieldByName("CAS_CONT").Visible = false;
    ds.FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
  }
  TClientDataSet ds;
};

TEST_F(FieldListTest, OffersOnlyTheFieldsTheRulesAllow) {
  const BaseStatement b = AnalyseBaseStatement("SELECT * FROM BI_EMPLE");
  const auto rows = BuildQbeFieldList(ds, b, {}, {});
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.lStNombCampo + ":" + r.lStTipoCampo);
  // Float and Integer both become type I. The hidden CAS_CONT and the blob FOT_EMPL are among the
  // fields left out under the default rules.
  EXPECT_EQ(names, (std::vector<std::string>{"COD_EMPL:I", "NOM_EMPL:S", "FEC_NACI:D", "OBS_EMPL:M",
                                             "SEC_EMPL:I"}));
  EXPECT_EQ(rows[1].lStDescCampo, "Nombre");

  QbeFieldRules rules;
  rules.auditor = true;
  rules.refrescar = true;
  // Exclusion ignores case: sec_empl removes SEC_EMPL.
  rules.excluirCampos = {"sec_empl"};
  names.clear();
  for (const auto& r : BuildQbeFieldList(ds, b, rules, {})) names.push_back(r.lStNombCampo);
  EXPECT_EQ(names, (std::vector<std::string>{"COD_EMPR", "COD_EMPL", "NOM_EMPL", "FEC_NACI",
                                             "OBS_EMPL", "ACT_USUA"}));
}

TEST_F(FieldListTest, ColumnsFollowAliasOrSelectListAndKeepTheLastConditions) {
  const BaseStatement alias = AnalyseBaseStatement("SELECT * FROM BI_EMPLE E");
  // Earlier conditions are matched by column name without regard to the qualifier, so both
  // NOM_EMPL and X.COD_EMPL find their rows under alias E.
  const std::vector<TArCampos> previous = {{"NOM_EMPL", "Nombre", "S", "an%"},
                                           {"X.COD_EMPL", "", "I", "> 3"}};
  const auto rows = BuildQbeFieldList(ds, alias, {}, previous);
  EXPECT_EQ(rows[0].lStNombCampo, "E.COD_EMPL");
  EXPECT_EQ(rows[0].lStValoCampo, "> 3");
  EXPECT_EQ(rows[1].lStValoCampo, "an%");
  const BaseStatement join = AnalyseBaseStatement(
      "SELECT E.COD_EMPR, E.COD_EMPL, UPPER(E.NOM_EMPL) NOMBRE, E.* FROM BI_EMPLE E, NM_CONTR C");
  const auto joined = BuildQbeFieldList(ds, join, {}, {});
  EXPECT_EQ(joined[0].lStNombCampo, "E.COD_EMPL");
  // Select items pair with dataset fields by position, counting fields that are not offered:
  // NOM_EMPL is the third field, so it takes the third item, NOMBRE.
  EXPECT_EQ(joined[1].lStNombCampo, "NOMBRE");
  EXPECT_EQ(joined[2].lStNombCampo, "E.FEC_NACI");  // past the listed items: the alias rule
}

}  // namespace
}  // namespace quorix
