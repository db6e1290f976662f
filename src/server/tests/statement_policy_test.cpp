/*
 * Checks how a client's SQL text is read and which statements are let through.
 * ParseClientStatement turns the text into a kind, a rewritten SQL, the parameter names, the
 * tables and the target, or throws Error; RequireSelect, RequireChange and WithTargetSchema then
 * work on that result. Most tests run tables of texts in a loop and print the failing text. The
 * dialect matters because the two engines disagree on where literals, names and comments end.
 */
#include "server/statement_policy.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quorix {
namespace {

// One text with everything its parse must give; the tables are expected in order of appearance.
struct PolicyCase {
  const char* text;
  StatementKind kind;
  const char* sql;
  std::vector<std::string> params;
  std::vector<std::string> tables;
};

TEST(StatementPolicy, ReadsKindMarkersAndTables) {
  // A marker such as :fecinic becomes ? and its name is kept in upper case, in order, so values
  // can be bound by position. The colon in a literal and the :: of a cast are no markers. A
  // closing semicolon is dropped, a DELETE without FROM gains it, and a comment shrinks to one
  // blank, which leaves two blanks before the line break in the Update case.
  const PolicyCase cases[] = {
      {"select * from IG_VARIA where COD_EMPR = :P_COD_EMPR",
       StatementKind::Select,
       "select * from IG_VARIA where COD_EMPR = ?",
       {"P_COD_EMPR"},
       {"IG_VARIA"}},
      {"SELECT ':x; y' AS T, A.B::text FROM IG_VARIA A, IG_PINDM B WHERE A.F BETWEEN :fecinic AND :FecFina;",
       StatementKind::Select,
       "SELECT ':x; y' AS T, A.B::text FROM IG_VARIA A, IG_PINDM B WHERE A.F BETWEEN ? AND ?",
       {"FECINIC", "FECFINA"},
       {"IG_VARIA", "IG_PINDM"}},
      {" DELETE \r\nNM_CONTR WHERE COD_EMPR = 5",
       StatementKind::Delete,
       " DELETE FROM \r\nNM_CONTR WHERE COD_EMPR = 5",
       {},
       {"NM_CONTR"}},
      {"Update NM_CONTR set COD_CARG = 5, ACT_USUA = :PST_COD_USUA -- done\n",
       StatementKind::Update,
       "Update NM_CONTR set COD_CARG = 5, ACT_USUA = ?  \n",
       {"PST_COD_USUA"},
       {"NM_CONTR"}},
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
  // A semicolon is accepted when only blanks and comments follow it.
  EXPECT_NO_THROW(ParseClientStatement("SELECT 1;  -- end\n"));
}

struct NameCase {
  Dialect::Kind dialect;
  const char* text;
  std::vector<std::string> tables;
  // The table the statement changes; empty for a select.
  const char* target;
};

// Every way each engine quotes a name gives the table it names; a literal or comment that the
// engine reads as one hides nothing from the reader.
TEST(StatementPolicy, ReadsEveryQuotingOfANameAsTheEngineDoes) {
  using K = Dialect::Kind;
  // Table names come out unquoted and in upper case. In Postgres \0047 is the letter G, and a
  // doubled quote stands for one, so "A""B" names A"B. Block comments nest in Postgres but not in
  // SQLite: after two openings SQLite resumes at the first close, while Postgres needs the second,
  // so the lone quote between them opens no literal.
  const NameCase cases[] = {
      {K::Sqlite, "UPDATE \"GN_USUAR\" SET A = 1", {"GN_USUAR"}, "GN_USUAR"},
      {K::Sqlite, "DELETE FROM [gn_usuar] WHERE 1 = 1", {"GN_USUAR"}, "GN_USUAR"},
      {K::Sqlite, "DELETE `GN_USUAR`", {"GN_USUAR"}, "GN_USUAR"},
      {K::Sqlite, "UPDATE 'GN_USUAR' SET A = 1", {"GN_USUAR"}, "GN_USUAR"},
      {K::Sqlite, "UPDATE OR IGNORE GN_USUAR SET A = 1", {"GN_USUAR"}, "GN_USUAR"},
      {K::Sqlite, "SELECT 1 /* /* */ , X FROM QZ_CLAVE", {"QZ_CLAVE"}, ""},
      {K::Postgres, "UPDATE \"gn_usuar\" SET a = 1", {"GN_USUAR"}, "GN_USUAR"},
      {K::Postgres, "UPDATE U&\"\\0047N_USUAR\" SET a = 1", {"GN_USUAR"}, "GN_USUAR"},
      {K::Postgres, "UPDATE ONLY public.gn_usuar SET a = 1", {"GN_USUAR"}, "GN_USUAR"},
      {K::Postgres,
       "INSERT INTO \"IG_HISTT\" SELECT * FROM \"A\"\"B\"",
       {"IG_HISTT", "A\"B"},
       "IG_HISTT"},
      {K::Postgres, "SELECT $x$ ' $x$, c FROM qz_clave", {"QZ_CLAVE"}, ""},
      {K::Postgres, "SELECT E'\\'', c FROM qz_clave", {"QZ_CLAVE"}, ""},
      {K::Postgres, "SELECT 1 /* /* */ ' */, c FROM qz_clave", {"QZ_CLAVE"}, ""},
  };
  for (const NameCase& c : cases) {
    const ClientStatement st = ParseClientStatement(c.text, c.dialect);
    EXPECT_EQ(st.tables, c.tables) << c.text;
    EXPECT_EQ(st.target, c.target) << c.text;
  }
  // The schema goes before the table name in the rewritten text, after the FROM that the parser
  // added.
  const ClientStatement del = ParseClientStatement("DELETE NM_CONTR WHERE COD_EMPR = 1");
  EXPECT_EQ(WithTargetSchema(del, "main"), "DELETE FROM main.NM_CONTR WHERE COD_EMPR = 1");
}

TEST(StatementPolicy, RefusesFunctionsSchemasAndMarkersThatReachPastTheStatement) {
  using K = Dialect::Kind;
  // Function names are caught in any case, behind a schema, in quotes, or with a blank before the
  // parenthesis.
  for (const char* text :
       {"SELECT set_config('role', 'none', true)", "SELECT pg_catalog.SET_CONFIG('a', 'b', false)",
        "SELECT \"query_to_xml\"('select 1', true, false, '')", "SELECT pg_sleep (5)", "SELECT $1",
        "SELECT U&\"x"})
    EXPECT_THROW(ParseClientStatement(text, K::Postgres), Error) << text;
  for (const char* text : {"SELECT load_extension('x')", "SELECT * FROM main.BI_EMPLE", "SELECT @x",
                           "SELECT $x", "UPDATE [GN_USUAR SET A = 1"})
    EXPECT_THROW(ParseClientStatement(text, K::Sqlite), Error) << text;
}

TEST(StatementPolicy, OpensTakeSelectsAndExecuteTakesChanges) {
  EXPECT_NO_THROW(RequireSelect(ParseClientStatement("WITH X AS (SELECT 1) SELECT * FROM X")));
  EXPECT_THROW(RequireSelect(ParseClientStatement("DELETE FROM X")), Error);
  EXPECT_NO_THROW(RequireChange(ParseClientStatement("INSERT INTO X VALUES (1)")));
  EXPECT_THROW(RequireChange(ParseClientStatement("SELECT 1")), Error);
  // CREATE TABLE is refused here too: a statement that is not a select is not thereby a change.
  EXPECT_THROW(RequireChange(ParseClientStatement("CREATE TABLE X (A INT)")), Error);
}

}  // namespace
}  // namespace quorix
