#include "server/statement_policy.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quorix {
namespace {

struct PolicyCase {
  const char* text;
  StatementKind kind;
  const char* sql;
  std::vector<std::string> params;
  std::vector<std::string> tables;
};

TEST(StatementPolicy, ReadsKindMarkersAndTables) {
  const PolicyCase cases[] = {
      {"select * from IG_VARIA where COD_EMPR = :P_COD_EMPR", StatementKind::Select,
       "select * from IG_VARIA where COD_EMPR = ?", {"P_COD_EMPR"}, {"IG_VARIA"}},
      {"SELECT ':x; y' AS T, A.B::text FROM IG_VARIA A, IG_PINDM B WHERE A.F BETWEEN :fecinic AND :FecFina;",
       StatementKind::Select, "SELECT ':x; y' AS T, A.B::text FROM IG_VARIA A, IG_PINDM B WHERE A.F BETWEEN ? AND ?",
       {"FECINIC", "FECFINA"}, {"IG_VARIA", "IG_PINDM"}},
      {" DELETE \r\nNM_CONTR WHERE COD_EMPR = 5", StatementKind::Delete, " DELETE FROM \r\nNM_CONTR WHERE COD_EMPR = 5",
       {}, {"NM_CONTR"}},
      {"Update NM_CONTR set COD_CARG = 5, ACT_USUA = :PST_COD_USUA -- done\n", StatementKind::Update,
       "Update NM_CONTR set COD_CARG = 5, ACT_USUA = ?  \n", {"PST_COD_USUA"}, {"NM_CONTR"}},
      {"(SELECT 1) UNION (SELECT 2)", StatementKind::Select, "(SELECT 1) UNION (SELECT 2)", {}, {}},
      {"PRAGMA table_info(X)", StatementKind::Other, "PRAGMA table_info(X)", {}, {}},
  };
  for (const PolicyCase& c : cases) {
    const ClientStatement st = ParseClientStatement(c.text);
    EXPECT_EQ(st.kind, c.kind) << c.text;
    EXPECT_EQ(st.sql, c.sql) << c.text;
    EXPECT_EQ(st.params, c.params) << c.text;
    EXPECT_EQ(st.tables, c.tables) << c.text;
  }
}

TEST(StatementPolicy, RefusesASecondStatementAndMalformedText) {
  for (const char* text : {"SELECT 1; SELECT 2", "DELETE FROM A;DROP TABLE A", "", "  -- nothing\n",
                           "SELECT 'open", "SELECT ?", "SELECT 1 /* open"}) {
    EXPECT_THROW(ParseClientStatement(text), Error) << text;
  }
  EXPECT_NO_THROW(ParseClientStatement("SELECT 1;  -- end\n"));
}

TEST(StatementPolicy, OpensTakeSelectsAndExecuteTakesChanges) {
  EXPECT_NO_THROW(RequireSelect(ParseClientStatement("WITH X AS (SELECT 1) SELECT * FROM X")));
  EXPECT_THROW(RequireSelect(ParseClientStatement("DELETE FROM X")), Error);
  EXPECT_NO_THROW(RequireChange(ParseClientStatement("INSERT INTO X VALUES (1)")));
  EXPECT_THROW(RequireChange(ParseClientStatement("SELECT 1")), Error);
  EXPECT_THROW(RequireChange(ParseClientStatement("CREATE TABLE X (A INT)")), Error);
}

}  // namespace
}  // namespace quorix
