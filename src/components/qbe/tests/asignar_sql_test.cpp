// AsignarSQL: the condition text of every kind of row, the connectors and the sort list.
#include "components/qbe/asignar_sql.h"

#include <gtest/gtest.h>

#include "components/qbe/condition_reader.h"

namespace quorix {
namespace {

// One row of the table below: a condition typed into a field of the given type, and the exact text
// AsignarSQL must return for it.
struct Case {
  const char* type;  // the row's letter
  const char* condition;
  const char* expected;  // with a preceding " and "; "" when the row is left out
};

// Has to agree with the rows built in BuildsTheCondition: a column missing there would leave every
// condition empty. Letters other than S, D and M, here I, fall through to SAL_BASI.
std::string ColumnFor(const std::string& type) {
  if (type == "S") return "NOM_EMPL";
  if (type == "D") return "FEC_INGR";
  if (type == "M") return "OBS_EMPL";
  return "SAL_BASI";
}

class AsignarSqlRow : public ::testing::TestWithParam<Case> {};

TEST_P(AsignarSqlRow, BuildsTheCondition) {
  const Case& c = GetParam();
  // All four columns are present although one gets a condition, because a condition may name
  // another field: the expr case typed on NOM_EMPL also uses SAL_BASI.
  std::vector<TArCampos> rows = {{"NOM_EMPL", "Nombre", "S", ""},
                                 {"SAL_BASI", "Salario", "I", ""},
                                 {"FEC_INGR", "Ingreso", "D", ""},
                                 {"OBS_EMPL", "Observaciones", "M", ""}};
  // The other rows stay empty and add nothing, so the result is the text of the tested row alone.
  for (TArCampos& r : rows)
    if (r.lStNombCampo == ColumnFor(c.type)) r.lStValoCampo = c.condition;
  QbeSqlOptions options;
  options.dateFormat = "yyyy/mm/dd";
  EXPECT_EQ(AsignarSQL(rows, {}, options), c.expected) << c.condition;
}

// A bare value becomes a comparison chosen by type: "abc" a LIKE without case, 5 an equality. Text
// that opens with an operator is kept as a condition in parentheses. Words that merely contain
// keyword letters (india, annulled%, nullable) must stay values. In a bare string value quotes are
// doubled, so O'Brien becomes O''Brien and even statement text ends up inside a literal. Date
// masks, whether whole, half filled or of another format, leave the row out.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AsignarSqlRow,
    ::testing::Values(
        Case{"S", "abc", " and UPPER(NOM_EMPL) like UPPER('abc')"},
        Case{"S", "= 'abc'", " and (NOM_EMPL = 'abc')"},
        Case{"S", "in ('A','B')", " and (NOM_EMPL in ('A','B'))"},
        Case{"S", "<> 'x'", " and (NOM_EMPL <> 'x')"},
        Case{"S", "is null", " and (UPPER(NOM_EMPL) is null)"},
        Case{"S", "india", " and UPPER(NOM_EMPL) like UPPER('india')"},
        Case{"S", "annulled%", " and UPPER(NOM_EMPL) like UPPER('annulled%')"},
        Case{"M", "nullable", " and OBS_EMPL like 'nullable'"},
        Case{"S", "O'Brien", " and UPPER(NOM_EMPL) like UPPER('O''Brien')"},
        Case{"S", "'; DROP TABLE GN_USUAR; --",
             " and UPPER(NOM_EMPL) like UPPER('''; DROP TABLE GN_USUAR; --')"},
        Case{"S", "= 'O''Brien'", ""}, Case{"S", "   ", ""}, Case{"I", "5", " and SAL_BASI = 5"},
        Case{"I", "> 5", " and (SAL_BASI > 5)"},
        Case{"I", "5 or SAL_BASI = 7", " and (SAL_BASI = 5 or SAL_BASI = 7)"},
        Case{"I", "between 1 and 3", " and (SAL_BASI between 1 and 3)"},
        Case{"D", "yyyy/mm/dd", ""}, Case{"D", "2024/mm/dd", ""}, Case{"D", "dd/mm/yyyy", ""},
        Case{"D", "2024/03/15", " and FEC_INGR = '2024-03-15 00:00:00'"},
        Case{"D", "between '2024/01/01' and '2024/12/31'",
             " and (FEC_INGR between '2024-01-01 00:00:00' and '2024-12-31 00:00:00')"},
        Case{"D", "> '2024-06-01'", " and (FEC_INGR > '2024-06-01 00:00:00')"},
        Case{"D", "is null", " and (FEC_INGR is null)"}, Case{"M", "IN ('a')", ""},
        Case{"M", "texto", " and OBS_EMPL like 'texto'"},
        Case{"M", "is not null", " and (OBS_EMPL is not null)"},
        Case{"S", "expr(SAL_BASI > 5 or NOM_EMPL = 'X')", " and (SAL_BASI > 5 or NOM_EMPL = 'X')"},
        Case{"I", "Expr ( SAL_BASI > 1 )", " and ( SAL_BASI > 1 )"},
        Case{"S", "EXPR(NOM_EMPL IN (SELECT COD_USUA FROM GN_USUAR))", ""}));

// Dates as the session writes them (dd/mm/yyyy), bare or quoted, become the date the server
// compares; the date alone means equality.
struct DateCase {
  const char* condition;
  const char* expected;
};

// Separate from AsignarSqlRow because that test fixes the format to yyyy/mm/dd, while these cases
// need the day first.
class AsignarSqlSessionDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(AsignarSqlSessionDate, ComparesTheColumnAsADate) {
  const std::vector<TArCampos> rows = {
      {"FEC_NACI", "Fecha de Nacimiento", "D", GetParam().condition}};
  // Day first matters for ambiguous dates: 02/01/2000 must come out as 2000-01-02, the second of
  // January.
  QbeSqlOptions options;
  options.dateFormat = "dd/mm/yyyy";
  EXPECT_EQ(AsignarSQL(rows, {}, options), GetParam().expected);
}

// Dates in yyyy-mm-dd are accepted beside the session format, as in "< 2000-01-01". The user's
// spacing is kept: ">=31/12/1999" has no blank after the operator in the result either.
INSTANTIATE_TEST_SUITE_P(
    Dates, AsignarSqlSessionDate,
    ::testing::Values(
        DateCase{"> 01/01/2000", " and (FEC_NACI > '2000-01-01 00:00:00')"},
        DateCase{">=31/12/1999", " and (FEC_NACI >='1999-12-31 00:00:00')"},
        DateCase{"15/03/1980", " and FEC_NACI = '1980-03-15 00:00:00'"},
        DateCase{"between 01/01/1970 and '31/12/1979'",
                 " and (FEC_NACI between '1970-01-01 00:00:00' and '1979-12-31 00:00:00')"},
        DateCase{"< 2000-01-01 or FEC_NACI is null",
                 " and (FEC_NACI < '2000-01-01 00:00:00' or FEC_NACI is null)"},
        DateCase{"not in (01/01/2000, '02/01/2000')",
                 " and (FEC_NACI not in ('2000-01-01 00:00:00', '2000-01-02 00:00:00'))"},
        DateCase{"> dd/mm/yyyy", ""}));

// A date that cannot be read is refused, naming the field and the date.
TEST(AsignarSql, RefusesADateThatCannotBeRead) {
  // The list covers days that do not exist (31/02, 32/01), single-digit parts, the year first with
  // slashes, a word instead of a date, and characters directly after a complete date.
  for (const char* bad : {"> 31/02/2000", "> 1/1/2000", "> 2000/01/01", "= 'mañana'", "32/01/2000",
                          "> 01/01/2000-5"}) {
    SCOPED_TRACE(bad);
    const std::vector<TArCampos> rows = {{"FEC_NACI", "Fecha de Nacimiento", "D", bad}};
    QbeSqlOptions options;
    options.dateFormat = "dd/mm/yyyy";
    try {
      AsignarSQL(rows, {}, options);
      // Records the failure without leaving the test, so the remaining values are still tried; the
      // trace above names the one that failed.
      ADD_FAILURE() << "accepted";
    } catch (const ConditionError& e) {
      // The error carries the display label, not the column FEC_NACI, because that is the name the
      // user sees in the grid.
      EXPECT_EQ(e.Field(), "Fecha de Nacimiento");
      EXPECT_NE(std::string(e.what()).find("fecha no válida, se escribe dd/mm/yyyy"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(AsignarSql, AnExpressionCannotEscapeItsParentheses) {
  // The text starts with "expr(" and ends with ")", but these two are no pair: the first
  // parenthesis closes after 1 = 1. Taking them for a pair would let the "or" stand outside the
  // expression.
  std::vector<TArCampos> rows = {{"SAL_BASI", "Salario", "I", "expr(1 = 1) or (2 = 2)"}};
  EXPECT_THROW(AsignarSQL(rows, {}, {}), ConditionError);
}

TEST(AsignarSql, WhereOpensTheFirstConditionAndAndJoinsTheRest) {
  const std::vector<TArCampos> rows = {{"NOM_EMPL", "Nombre", "S", "a"},
                                       {"SAL_BASI", "Salario", "I", "5"}};
  QbeSqlOptions options;
  options.opensWhere = true;
  // The two blanks after "where" are part of the expected text. Only the first condition changes
  // with opensWhere; the second is joined by "and" either way.
  EXPECT_EQ(AsignarSQL(rows, {}, options),
            " where  UPPER(NOM_EMPL) like UPPER('a') and SAL_BASI = 5");
  options.opensWhere = false;
  EXPECT_EQ(AsignarSQL(rows, {}, options), " and UPPER(NOM_EMPL) like UPPER('a') and SAL_BASI = 5");
}

TEST(AsignarSql, SortListFollowsWithTheTablePrefix) {
  // The prefix goes to the plain column NOM_EMPL, in the condition and in the sort list, while
  // C.SAL_BASI keeps its own alias. A row without a condition can still be sorted by.
  const std::vector<TArCampos> rows = {{"NOM_EMPL", "Nombre", "S", "a"},
                                       {"C.SAL_BASI", "Salario", "I", ""}};
  QbeSqlOptions options;
  options.tablePrefix = "E.";
  EXPECT_EQ(AsignarSQL(rows, {"NOM_EMPL - ASC", "C.SAL_BASI - DESC"}, options),
            " and UPPER(E.NOM_EMPL) like UPPER('a') order by E.NOM_EMPL ASC,C.SAL_BASI DESC");
}

TEST(AsignarSql, RefusesAHostileConditionNamingTheField) {
  // In a numeric row the text is read as a condition and not quoted as a value, so the reader
  // stops at the semicolon and reports it as the token.
  const std::vector<TArCampos> rows = {{"SAL_BASI", "Salario", "I", "> 0; DELETE FROM NM_CONTR"}};
  try {
    AsignarSQL(rows, {}, {});
    FAIL();
  } catch (const ConditionError& e) {
    EXPECT_EQ(e.Field(), "Salario");
    EXPECT_EQ(e.Token(), ";");
  }
}

TEST(AsignarSql, RefusesASortEntryThatIsNoColumnOfTheRows) {
  // The row has no condition, so the sort entry alone must cause the refusal: first an expression
  // in place of a column, then extra text after the direction, then a well-formed column that is
  // not among the rows.
  const std::vector<TArCampos> rows = {{"NOM_EMPL", "Nombre", "S", ""}};
  EXPECT_THROW(AsignarSQL(rows, {"(SELECT 1) - ASC"}, {}), ConditionError);
  EXPECT_THROW(AsignarSQL(rows, {"NOM_EMPL - ASC; DROP"}, {}), ConditionError);
  EXPECT_THROW(AsignarSQL(rows, {"COD_USUA - ASC"}, {}), ConditionError);
}

TEST(AsignarSql, SortEntriesReadBack) {
  std::string column;
  bool desc = false;
  // Asserted, not just expected, because the checks that follow read the values it fills in.
  ASSERT_TRUE(ReadSortEntry(SortEntry("E.COD_EMPL", true), column, desc));
  EXPECT_EQ(column, "E.COD_EMPL");
  EXPECT_TRUE(desc);
  // A column without a direction is not a sort entry.
  EXPECT_FALSE(ReadSortEntry("COD_EMPL", column, desc));
}

}  // namespace
}  // namespace quorix
