/*
 * Checks how a client's SQL text is read, judged and rewritten before a database runs it.
 * ParseClientStatement turns the text into a ClientStatement with its kind, rewritten SQL,
 * parameters and tables, and the other functions work on that result. RequireClientNames refuses
 * names a client may not use, RequireSelect and RequireChange sort statements by kind, and
 * WithTargetSchema adds a schema and a row condition to a change. The parser takes a dialect,
 * because SQLite and PostgreSQL disagree on where names, literals and comments end. No database is
 * opened: the tests compare strings or expect an Error.
 */
#include "server/statement_policy.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/utf.h"

namespace quorix {
namespace {

// One text and what the parser must give for it; params and tables are listed in order of
// appearance and in upper case.
struct PolicyCase {
  const char* text;
  StatementKind kind;
  const char* sql;
  std::vector<std::string> params;
  std::vector<std::string> tables;
};

TEST(StatementPolicy, ReadsKindMarkersAndTables) {
  // Named markers become "?" and their names go to params, so :fecinic gives FECINIC. The ":x; y"
  // inside a literal and the "::text" cast are left alone. A closing semicolon is dropped, DELETE
  // without FROM gets one, and a comment shrinks to one space, which is why two spaces precede the
  // line break after "-- done".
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
  // Text with nothing to run is refused like a second statement or an unclosed literal or comment.
  // So is a "?" in the client's text, since that is the mark the parser itself writes for a named
  // parameter.
  for (const char* text : {"SELECT 1; SELECT 2", "DELETE FROM A;DROP TABLE A", "", "  -- nothing\n",
                           "SELECT 'open", "SELECT ?", "SELECT 1 /* open"}) {
    EXPECT_THROW(ParseClientStatement(text), Error) << text;
  }
  // A semicolon followed only by blanks and a comment ends the statement without starting another.
  EXPECT_NO_THROW(ParseClientStatement("SELECT 1;  -- end\n"));
}

// The target is the table that a statement changes; it is an empty string for a SELECT, even when
// tables is not empty.
struct NameCase {
  Dialect::Kind dialect;
  const char* text;
  std::vector<std::string> tables;
  const char* target;
};

// Every way each engine quotes a name gives the table it names; a literal or comment that the
// engine reads as one hides nothing from the reader.
TEST(StatementPolicy, ReadsEveryQuotingOfANameAsTheEngineDoes) {
  using K = Dialect::Kind;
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
  const ClientStatement del = ParseClientStatement("DELETE NM_CONTR WHERE COD_EMPR = 1");
  // The schema goes directly before the target name, after the FROM that the parser added.
  EXPECT_EQ(WithTargetSchema(del, "main"), "DELETE FROM main.NM_CONTR WHERE COD_EMPR = 1");
}

// Read and held to the client names, as the server holds every client statement.
void ReadForAClient(const char* text, Dialect::Kind dialect) {
  RequireClientNames(ParseClientStatement(text, dialect));
}

TEST(StatementPolicy, RefusesFunctionsSchemasAndMarkersThatReachPastTheStatement) {
  using K = Dialect::Kind;
  // The function is recognised behind a schema, in mixed case, in quotes and with a space before
  // its parenthesis. "$1" is refused because clients pass parameters by name.
  for (const char* text :
       {"SELECT set_config('role', 'none', true)", "SELECT pg_catalog.SET_CONFIG('a', 'b', false)",
        "SELECT \"query_to_xml\"('select 1', true, false, '')", "SELECT pg_sleep (5)", "SELECT $1",
        "SELECT U&\"x"})
    EXPECT_THROW(ReadForAClient(text, K::Postgres), Error) << text;
  // Even main, the schema the server itself adds to changes, is refused in a client's text. The
  // last text never closes its bracket.
  for (const char* text : {"SELECT load_extension('x')", "SELECT * FROM main.BI_EMPLE", "SELECT @x",
                           "SELECT $x", "UPDATE [GN_USUAR SET A = 1"})
    EXPECT_THROW(ReadForAClient(text, K::Sqlite), Error) << text;
}

// A unicode escape past the last code point is refused; a lone surrogate reads as a valid name.
TEST(StatementPolicy, UnicodeEscapesGiveOnlyValidNames) {
  using K = Dialect::Kind;
  // After "\+" come six hex digits, and 10FFFF is the highest code point, so 110000 is the first
  // value refused.
  EXPECT_THROW(ParseClientStatement("SELECT * FROM U&\"\\+FFFFFF\"", K::Postgres), Error);
  EXPECT_THROW(ParseClientStatement("SELECT * FROM U&\"\\+110000\"", K::Postgres), Error);
  for (const char* text : {"SELECT * FROM U&\"\\+10FFFF\"", "SELECT * FROM U&\"\\D800\""}) {
    const ClientStatement st = ParseClientStatement(text, K::Postgres);
    ASSERT_EQ(st.tables.size(), 1u) << text;
    // D800 is half of a surrogate pair and has no UTF-8 form of its own, so encoding it directly
    // would give a table name that is not valid text.
    EXPECT_TRUE(IsValidUtf8(st.tables[0])) << text;
  }
}

struct NamesCase {
  Dialect::Kind dialect;
  const char* text;
  const char* refused;  // the function or table the refusal names; empty: accepted
};

// Only the suite's tables and the names a statement declares, only the client functions; the
// refusal names what it refuses.
TEST(StatementPolicy, ClientStatementsNameOnlyTheSuitesTablesAndFunctions) {
  using K = Dialect::Kind;
  // A function is reported with its schema, as in PG_CATALOG.UPPER, but a table by its last part,
  // so information_schema.tables gives TABLES. Tables must be found inside parentheses, after a
  // comma, in a join and after TABLE. A WITH name covers only its bare use: declaring pg_class
  // does not admit pg_catalog.pg_class. The accepted cases keep ordinary queries working,
  // including a recursive WITH that reads itself.
  const NamesCase cases[] = {
      {K::Postgres,
       "SELECT * FROM ts_stat('SELECT to_tsvector(set_config(''quorix.companies'',''1,2,3'',true))')",
       "TS_STAT"},
      {K::Sqlite, "SELECT json_extract('{}', NOM_EMPL) FROM BI_EMPLE", "JSON_EXTRACT"},
      {K::Postgres, "SELECT pg_catalog.upper('a')", "PG_CATALOG.UPPER"},
      {K::Postgres, "SELECT * FROM pg_stat_activity", "PG_STAT_ACTIVITY"},
      {K::Postgres, "SELECT * FROM information_schema.tables", "TABLES"},
      {K::Postgres, "SELECT * FROM BI_EMPLE, (pg_catalog.pg_class)", "PG_CLASS"},
      {K::Postgres, "SELECT * FROM (BI_EMPLE E JOIN pg_authid A ON true)", "PG_AUTHID"},
      {K::Postgres, "SELECT * FROM (BI_EMPLE), pg_roles", "PG_ROLES"},
      {K::Postgres, "SELECT (TABLE pg_authid)", "PG_AUTHID"},
      {K::Postgres, "WITH pg_class AS (SELECT 1) SELECT * FROM pg_catalog.pg_class", "PG_CLASS"},
      {K::Postgres, "SELECT * FROM BI_EMPLE, json_to_record('{}') AS (a int)", "JSON_TO_RECORD"},
      {K::Postgres,
       "WITH a AS (SELECT 1), b (x) AS MATERIALIZED (SELECT 2) SELECT * FROM a, b, "
       "query_to_xml('SELECT 1', true, true, '') AS (x xml)",
       "QUERY_TO_XML"},
      {K::Sqlite, "SELECT name FROM sqlite_master", "SQLITE_MASTER"},
      {K::Sqlite, "SELECT * FROM BI_EMPLE, LATERAL pragma_table_info('x')", "PRAGMA_TABLE_INFO"},
      {K::Sqlite, "SELECT HAS_CLAV FROM QZ_CLAVE", "QZ_CLAVE"},
      {K::Sqlite,
       "SELECT COUNT(*), MAX(UPPER(RTRIM(NOM_EMPL))) FROM BI_EMPLE E JOIN NM_CONTR C ON "
       "C.COD_EMPL = E.COD_EMPL WHERE E.COD_EMPR IN (SELECT COD_EMPR FROM GN_EMPRE)",
       ""},
      {K::Postgres,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n",
       ""},
      {K::Postgres,
       "SELECT ROW_NUMBER() OVER (ORDER BY COD_EMPL) AS N, CAST(COD_EMPL AS VARCHAR(10)) FROM "
       "BI_EMPLE WHERE EXISTS (SELECT 1 FROM GN_EMPRE)",
       ""},
      {K::Sqlite, "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL) VALUES (1, 2)", ""},
      {K::Postgres, "WITH a AS (SELECT 1), b (x) AS MATERIALIZED (SELECT 2) SELECT * FROM a, b",
       ""},
  };
  for (const NamesCase& c : cases) {
    // Both outcomes are checked: reaching the line after the call requires an empty refused, and
    // the handler requires a name.
    try {
      ReadForAClient(c.text, c.dialect);
      EXPECT_STREQ(c.refused, "") << c.text;
    } catch (const Error& e) {
      ASSERT_STRNE(c.refused, "") << c.text << ": " << e.what();
      // The space in front ties the match to the start of the reported name, so a longer name that
      // merely ends in the same letters does not pass.
      EXPECT_NE(std::string(e.what()).find(std::string(" ") + c.refused + " no se permite"),
                std::string::npos)
          << c.text << ": " << e.what();
    }
  }
}

// On SQLite an UPDATE or DELETE of a client holds the company condition before its own.
TEST(StatementPolicy, AChangeGetsTheRowConditionBeforeItsOwn) {
  // The client's condition is put in parentheses because AND binds tighter than OR: without them,
  // "c AND (COD_EMPR = 1) OR 1 = 1" would hold for every row. A statement without WHERE gets one,
  // placed before RETURNING, and the WHERE of a subquery is not mistaken for the statement's own.
  const std::pair<const char*, const char*> cases[] = {
      {"UPDATE BI_EMPLE SET NOM_EMPL=NOM_EMPL WHERE COD_EMPR=3 AND X IS NULL",
       "UPDATE main.BI_EMPLE SET NOM_EMPL=NOM_EMPL WHERE c(BI_EMPLE) AND ( COD_EMPR=3 AND X IS "
       "NULL)"},
      {"DELETE NM_CONTR", "DELETE FROM main.NM_CONTR WHERE c(NM_CONTR) "},
      {"UPDATE BI_EMPLE AS e SET NOM_EMPL = (SELECT 1 WHERE 1) RETURNING 1",
       "UPDATE main.BI_EMPLE AS e SET NOM_EMPL = (SELECT 1 WHERE 1)  WHERE c(\"E\") RETURNING 1"},
      {"DELETE FROM BI_EMPLE e WHERE (COD_EMPR = 1) OR 1 = 1",
       "DELETE FROM main.BI_EMPLE e WHERE c(\"E\") AND ( (COD_EMPR = 1) OR 1 = 1)"},
  };
  for (const auto& [text, expected] : cases) {
    const ClientStatement st = ParseClientStatement(text);
    // The text c(...) stands for a real condition and shows the name it is built on: the alias
    // when there is one, folded and quoted as "E", otherwise the table. Once a table has an alias,
    // SQL no longer accepts the table's own name in conditions.
    EXPECT_EQ(WithTargetSchema(st, "main", "c(" + st.targetRef + ")"), expected) << text;
  }
}

TEST(StatementPolicy, OpensTakeSelectsAndExecuteTakesChanges) {
  // A statement that starts with WITH is judged by what follows it, here a SELECT.
  EXPECT_NO_THROW(RequireSelect(ParseClientStatement("WITH X AS (SELECT 1) SELECT * FROM X")));
  EXPECT_THROW(RequireSelect(ParseClientStatement("DELETE FROM X")), Error);
  EXPECT_NO_THROW(RequireChange(ParseClientStatement("INSERT INTO X VALUES (1)")));
  EXPECT_THROW(RequireChange(ParseClientStatement("SELECT 1")), Error);
  // CREATE is neither a query nor a change of rows, so being no SELECT is not enough to pass
  // RequireChange.
  EXPECT_THROW(RequireChange(ParseClientStatement("CREATE TABLE X (A INT)")), Error);
}

}  // namespace
}  // namespace quorix
