// The query-by-example button on the real application server, with the demo's employees and
// contracts, over both transports (and, in the PostgreSQL build, on PostgreSQL).
#include <gtest/gtest.h>

#include "components/qbe/condition_reader.h"
#include "qbe_server_fixture.h"

namespace quorix::testing {
namespace {

// One table, no alias and no WHERE, so Tag stays 0 and the button opens the WHERE clause itself.
// COD_EMPR is selected so that tests can check the company of each row.
constexpr const char* kEmployees =
    "SELECT COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, FEC_NACI FROM BI_EMPLE";

class QZ_SUITE(QbeServer) : public QbeServerTest {
 protected:
  // A dialog that writes `conditions` (column, text) and the sort entries, then accepts.
  void Script(std::vector<std::pair<std::string, std::string>> conditions,
              std::vector<std::pair<int, bool>> sort = {}) {
    // Copies both lists, because the dialog runs later, inside Click, when Script's arguments are
    // gone. Column names must match the row exactly, alias included ("E.NOM_EMPL"); a name that
    // matches no row is passed over without a failure.
    qbe_.ShowDialog = [conditions, sort](QbeDialogController& d) {
      for (int r = 0; r < d.RowCount(); ++r)
        for (const auto& [column, text] : conditions)
          if (d.Row(r).lStNombCampo == column) d.SetCondition(r, text);
      // Sort entries name a row by its index in the dialog, not by column, so they depend on which
      // fields are offered.
      for (const auto& [row, desc] : sort) d.Ordenar(row, desc);
      return d.Aceptar();
    };
  }
};

TEST_P(QZ_SUITE(QbeServer), KqueryAddsTheCompanyAndTheConditionAndOpens) {
  Bind(kEmployees);
  // Kquery appends the text as it stands, so it has to bring its own leading " and ".
  qbe_.Kquery(" and UPPER(NOM_EMPL) like UPPER('a%')");
  EXPECT_EQ(ds_.CommandText(),
            std::string(kEmployees) + " WHERE COD_EMPR = 1 and UPPER(NOM_EMPL) like UPPER('a%')");
  const int expected =
      Count("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1 AND UPPER(NOM_EMPL) LIKE 'A%'");
  // Without this check an empty demo table would let the comparison below pass with 0 on both
  // sides.
  EXPECT_GT(expected, 0);
  EXPECT_EQ(ds_.RecordCount(), expected);
  for (const std::string& c : Column("COD_EMPR")) EXPECT_EQ(c, "1");
}

TEST_P(QZ_SUITE(QbeServer), AUseOfTheButtonFiltersAndSortsAndKeepsTheConditions) {
  Bind("SELECT E.COD_EMPR, E.COD_EMPL, E.NOM_EMPL, E.FEC_NACI FROM BI_EMPLE E");
  // A condition that is never true gives no rows but still opens the dataset, so its fields are
  // there for the dialog's list.
  qbe_.Kquery(" AND 1 = 0");  // the form opens it empty first
  // Row 0 is E.COD_EMPL, since the company column is not offered here; {0, true} therefore becomes
  // "order by E.COD_EMPL DESC".
  Script({{"E.NOM_EMPL", "= 'Ana'"}, {"E.FEC_NACI", "> '1980-01-01'"}}, {{0, true}});
  qbe_.Click();
  // The date typed without a time is expected back with 00:00:00 added, and each condition with an
  // operator in its own parentheses.
  EXPECT_EQ(
      ds_.CommandText(),
      "SELECT E.COD_EMPR, E.COD_EMPL, E.NOM_EMPL, E.FEC_NACI FROM BI_EMPLE E WHERE E.COD_EMPR = 1 and "
      "(E.NOM_EMPL = 'Ana') and (E.FEC_NACI > '1980-01-01 00:00:00') order by E.COD_EMPL DESC");
  EXPECT_EQ(
      ds_.RecordCount(),
      Count(
          "SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1 AND NOM_EMPL = 'Ana' AND FEC_NACI > '1980-01-01'"));
  const std::vector<std::string> codes = Column("COD_EMPL");
  // Compared as numbers, because as text "999" would sort after "1001". The check is strict, so a
  // repeated code fails too.
  for (size_t i = 1; i < codes.size(); ++i) EXPECT_GT(std::stod(codes[i - 1]), std::stod(codes[i]));
  ASSERT_EQ(qbe_.gArCampos.size(), 3u);
  EXPECT_EQ(qbe_.gArCampos[1].lStValoCampo, "= 'Ana'");
  // The next use starts from the kept conditions and the captured statement.
  qbe_.ShowDialog = [](QbeDialogController& d) {
    EXPECT_EQ(d.Row(1).lStValoCampo, "= 'Ana'");
    d.SetCondition(1, "");
    // A bare value means equality: "1001" becomes E.COD_EMPL = 1001, without the parentheses a
    // written operator gets.
    d.SetCondition(0, "1001");
    return d.Aceptar();
  };
  qbe_.Click();
  // The first use's order by is gone: conditions are carried from one use to the next, the sort is
  // not.
  EXPECT_EQ(
      ds_.CommandText(),
      "SELECT E.COD_EMPR, E.COD_EMPL, E.NOM_EMPL, E.FEC_NACI FROM BI_EMPLE E WHERE E.COD_EMPR = 1 and "
      "E.COD_EMPL = 1001 and (E.FEC_NACI > '1980-01-01 00:00:00')");
}

TEST_P(QZ_SUITE(QbeServer), RefrescarOffersTheCompanyButTheSessionsCompanyStays) {
  Bind(kEmployees);
  // With Refrescar on, the company column joins the list as its first row, which the index 0
  // further down relies on.
  qbe_.Refrescar = true;
  qbe_.Kquery(" AND 1 = 0");
  Script({{"COD_EMPR", "= 2"}});
  qbe_.Click();
  ASSERT_EQ(qbe_.gArCampos.front().lStNombCampo, "COD_EMPR");
  // The user's company condition is added to the session's and does not replace it. No row can
  // have company 1 and 2 at once, hence the zero count.
  EXPECT_EQ(ds_.CommandText(),
            std::string(kEmployees) + " WHERE COD_EMPR = 1 and (BI_EMPLE.COD_EMPR = 2)");
  EXPECT_EQ(ds_.RecordCount(), 0);
  // A cancelled dialog changes neither the statement nor the kept conditions.
  qbe_.ShowDialog = [](QbeDialogController& d) {
    // Reaches only the dialog's own copy of the rows, which Click drops when the dialog returns
    // false.
    d.SetCondition(0, "= 1");
    return false;
  };
  qbe_.Click();
  EXPECT_EQ(qbe_.gArCampos.front().lStValoCampo, "= 2");
  EXPECT_EQ(ds_.CommandText(),
            std::string(kEmployees) + " WHERE COD_EMPR = 1 and (BI_EMPLE.COD_EMPR = 2)");
}

TEST_P(QZ_SUITE(QbeServer), DateRowsCompareOnEveryDatabase) {
  Bind(kEmployees);
  qbe_.Kquery(" AND 1 = 0");
  const int total = Count("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1");
  Script({{"FEC_NACI", "between '1970/01/01' and '1979/12/31'"}});
  qbe_.Click();
  const int seventies = ds_.RecordCount();
  // Some but not all employees must match; otherwise a condition that was ignored, or one that
  // matched nothing, could go unnoticed.
  EXPECT_GT(seventies, 0);
  EXPECT_LT(seventies, total);
  // The same decade written as a half-open range, so the count does not rest on how between treats
  // its upper end.
  EXPECT_EQ(seventies,
            Count("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1 AND FEC_NACI >= '1970-01-01' "
                  "AND FEC_NACI < '1980-01-01'"));
  ds_.First();
  const std::string born = FormatIso(ds_.FieldByName("FEC_NACI").AsDateTime()).substr(0, 10);
  // Turns the ISO date into the button's default yyyy/mm/dd, for example 1975-03-09 into
  // 1975/03/09. As a bare value it asks for equality, so at least the employee it was read from
  // must come back.
  Script({{"FEC_NACI", born.substr(0, 4) + "/" + born.substr(5, 2) + "/" + born.substr(8, 2)}});
  qbe_.Click();
  EXPECT_GE(ds_.RecordCount(), 1);
}

// Dates written as the session shows them (dd/mm/yyyy), on the field's row and on the personal
// data page, compare as dates; a date that cannot be read is refused, naming the field.
TEST_P(QZ_SUITE(QbeServer), DatesInTheSessionsFormatCompareAsDates) {
  Bind(kEmployees);
  // Has to be set before Click, which hands the format to the dialog; 01/01/2000 is then read day
  // first.
  qbe_.FormatoFecha = "dd/mm/yyyy";
  qbe_.Kquery("");
  const int total = ds_.RecordCount();
  int bornAfter = 0;  // counted here, from the dates the server hands back
  for (ds_.First(); !ds_.Eof(); ds_.Next())
    if (ds_.FieldByName("FEC_NACI").AsDateTime() > EncodeDate(2000, 1, 1)) ++bornAfter;
  ASSERT_GT(bornAfter, 0);
  ASSERT_LT(bornAfter, total);

  Script({{"FEC_NACI", "> 01/01/2000"}});
  qbe_.Click();
  EXPECT_EQ(ds_.RecordCount(), bornAfter);
  for (ds_.First(); !ds_.Eof(); ds_.Next())
    EXPECT_GT(ds_.FieldByName("FEC_NACI").AsDateTime(), EncodeDate(2000, 1, 1));

  // Drops the row condition kept from the last use, so that the personal filter alone has to
  // produce the same count.
  qbe_.gArCampos.clear();
  qbe_.Filtros.personalOn = true;
  qbe_.Filtros.personal[6] = "> 01/01/2000";  // "Fecha de Nacimiento"
  // Accepts the dialog with no row condition; the filter in use sends Click through KqueryJoin
  // instead of Kquery.
  Script({});
  qbe_.Click();
  EXPECT_EQ(ds_.RecordCount(), bornAfter);

  const std::string before = ds_.CommandText();
  qbe_.Filtros = {};
  // 31 February does not exist, so the dialog must refuse it and the statement of the last good
  // use must stay in place.
  Script({{"FEC_NACI", "> 31/02/2000"}});
  qbe_.Click();
  EXPECT_EQ(ds_.CommandText(), before);
  ASSERT_FALSE(prompt_.History().empty());
  EXPECT_NE(prompt_.History().back().text.find("\"FEC_NACI\" cerca de \"31/02/2000\""),
            std::string::npos)
      << prompt_.History().back().text;
}

TEST_P(QZ_SUITE(QbeServer), KqueryJoinFiltersByContractStatusAndPersonalData) {
  Bind(kEmployees);
  // Status letters alone are enough to bring in NM_CONTR; contractOn is still off here.
  qbe_.Filtros.FStValorIndicador = "I";
  qbe_.KqueryJoin("");
  // Counts distinct employees because this form of KqueryJoin returns one row per employee,
  // however many inactive contracts that person has.
  EXPECT_EQ(
      ds_.RecordCount(),
      Count("SELECT COUNT(DISTINCT COD_EMPL) FROM NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI = 'I'"));
  EXPECT_EQ(ds_.RecordCount(), 16);

  qbe_.Filtros.FStValorIndicador = "AI";
  qbe_.Filtros.contractOn = true;
  qbe_.Filtros.contract[0] = "aux%";   // COD_CARG, matched without case
  qbe_.Filtros.contract[1] = "> 200";  // COD_CCOS, the rest of a condition
  // Lands after the closing parenthesis of the subselect, so it tests the employee row and not the
  // contract.
  qbe_.KqueryJoin(" and UPPER(NOM_EMPL) like UPPER('%a%')");
  EXPECT_EQ(
      ds_.RecordCount(),
      Count(
          "SELECT COUNT(*) FROM BI_EMPLE E WHERE E.COD_EMPR = 1 AND UPPER(E.NOM_EMPL) LIKE '%A%' AND "
          "E.COD_EMPL IN (SELECT COD_EMPL FROM NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI IN ('A','I') "
          "AND COD_CARG LIKE 'AUX%' AND COD_CCOS > 200)"));
  EXPECT_GT(ds_.RecordCount(), 0);
}

TEST_P(QZ_SUITE(QbeServer), KqueryJoinOverContractsGivesOneRowPerContract) {
  Bind("SELECT C.COD_EMPR, C.COD_EMPL, C.NRO_CONT, C.IND_ACTI, C.SAL_BASI FROM NM_CONTR C");
  qbe_.Kquery(" AND 1 = 0");
  // A row naming NRO_CONT is what makes KqueryJoin return contracts. Without it, one matching
  // contract would bring in the employee's other contracts as well.
  qbe_.gArCampos = {{"C.COD_EMPL", "Empleado", "I", ""}, {"C.NRO_CONT", "Contrato", "I", ""}};
  qbe_.Filtros.FStValorIndicador = "A";
  qbe_.Filtros.personalOn = true;
  qbe_.Filtros.personal[4] = "f";  // SEX_EMPL
  qbe_.KqueryJoin(" and C.SAL_BASI > 4000000");
  EXPECT_EQ(
      ds_.RecordCount(),
      Count(
          "SELECT COUNT(*) FROM NM_CONTR C, BI_EMPLE B WHERE C.COD_EMPR = 1 AND B.COD_EMPR = C.COD_EMPR AND "
          "B.COD_EMPL = C.COD_EMPL AND C.IND_ACTI = 'A' AND B.SEX_EMPL = 'F' AND C.SAL_BASI > 4000000"));
  EXPECT_GT(ds_.RecordCount(), 0);
  // Holds because the status filter acts on the returned rows themselves, not on a subselect of
  // employees.
  for (const std::string& s : Column("IND_ACTI")) EXPECT_EQ(s, "A");
}

TEST_P(QZ_SUITE(QbeServer), AStatementThatFailsToOpenReportsTheCriterion) {
  Bind(kEmployees);
  try {
    qbe_.Kquery(" AND NO_EXISTE = 1");
    // Reached only when Kquery does not throw; it fails the test and leaves it.
    FAIL();
  } catch (const Error& e) {
    const std::string text = e.what();
    EXPECT_EQ(text, qbe_.FMensajeError);
    EXPECT_NE(text.find("\nCriterio de Busqueda :\n" + std::string(kEmployees) +
                        " WHERE COD_EMPR = 1 AND NO_EXISTE = 1"),
              std::string::npos)
        << text;
  }
}

TEST_P(QZ_SUITE(QbeServer), OnSetupParametrosSetsTheParamsOfTheBase) {
  Bind(std::string(kEmployees) + " WHERE NOM_EMPL <> :P_NOMBRE");
  // The base already has a WHERE, so the company must follow with AND. Tag is not worked out from
  // the statement; the owner sets it.
  qbe_.Tag = 1;
  qbe_.OnSetupParametros = [this](TQSDBQbe&) {
    // Runs inside Kquery, once the statement with :P_NOMBRE is in the dataset and before it is
    // opened.
    ds_.Params().ParamByName("P_NOMBRE").SetValue(Variant("Ana"));
  };
  qbe_.Kquery("");
  EXPECT_EQ(ds_.CommandText(),
            std::string(kEmployees) + " WHERE NOM_EMPL <> :P_NOMBRE AND COD_EMPR = 1");
  EXPECT_EQ(ds_.RecordCount(),
            Count("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1 AND NOM_EMPL <> 'Ana'"));
}

// Hostile conditions: each is refused before any statement is built, or stays a harmless literal;
// the rows stay those of the company and the database is unchanged.
TEST_P(QZ_SUITE(QbeServer), HostileConditionsAreRefusedOrStayLiterals) {
  Bind(kEmployees);
  qbe_.Kquery(" AND 1 = 0");
  // Totals over all companies, taken before the first text runs and compared again at the end.
  const int employees = Count("SELECT COUNT(*) FROM BI_EMPLE");
  const int contracts = Count("SELECT COUNT(*) FROM NM_CONTR");
  const int users = Count("SELECT COUNT(*) FROM GN_USUAR");
  const std::string longText(5000, 'a');
  // The text with an embedded NUL is built with its length, 7; from the plain literal the string
  // would stop at "abc".
  const std::vector<std::string> hostile = {
      "'; DELETE FROM BI_EMPLE; --",
      "= 'x'; DELETE FROM BI_EMPLE",
      "= 1; DROP TABLE BI_EMPLE",
      "> 0 -- ",
      "/* */ > 0",
      "= 1 UNION SELECT COD_USUA, NOM_USUA, NOM_USUA, NOM_USUA, NOM_USUA FROM GN_USUAR",
      "IN (SELECT COD_EMPL FROM BI_EMPLE)",
      "expr(1=1) OR (1=1",
      "expr((SELECT COUNT(*) FROM GN_USUAR) > 0)",
      "is null) OR (1=1",
      "= ’x’ OR ’1’=’1’",
      "= ＇x＇ OR 1=1",
      "= 'x\\' OR 1=1 --'",
      "= E'\\x27 OR 1=1'",
      "= 1 OR COD_EMPR = 2",
      "= " + longText,
      longText,
      std::string("abc\0def", 7),
      "abc\xff\xfe",
      "\x1b[31m",
      "= 1;",
      "= pg_sleep(1)",
      "= randomblob(1000000000)",
  };
  ScriptedPrompt& prompt = prompt_;
  int literals = 0, refusals = 0;
  // One column each of number, text and date, since the same text may be refused for one and be a
  // plain literal for another. With 23 texts that makes 69 runs.
  for (const char* column : {"COD_EMPL", "NOM_EMPL", "FEC_NACI"}) {
    for (const std::string& text : hostile) {
      SCOPED_TRACE(std::string(column) + " <- " + text.substr(0, 60));
      const size_t shown = prompt.History().size();
      // Keeps exactly one "no" waiting. The question comes up only in some runs, so adding an
      // answer each time would pile up unused ones.
      if (prompt.PendingAnswers() == 0) prompt.Answer(false);  // "Consulta Todos los Registros ?"
      bool accepted = false;
      qbe_.ShowDialog = [&](QbeDialogController& d) {
        // Writes every row, not just the tested one, because an accepted text from an earlier run
        // is kept in gArCampos and would otherwise filter this run too.
        for (int r = 0; r < d.RowCount(); ++r)
          d.SetCondition(r, d.Row(r).lStNombCampo == column ? text : "");
        accepted = d.Aceptar();
        return accepted;
      };
      // A refusal is expected inside Aceptar, so an Error that leaves Click is recorded as a
      // failure; the loop then goes on with the next text.
      try {
        qbe_.Click();
      } catch (const Error& e) {
        ADD_FAILURE() << "a statement was built and failed: " << e.what();
      }
      if (!accepted) {
        // Refused with a message naming the field (or, when the row was left out, asked).
        ASSERT_GT(prompt.History().size(), shown);
        ++refusals;
        continue;
      }
      ++literals;
      // An accepted text may match nothing, but it must not bring in rows of another company.
      for (const std::string& c : Column("COD_EMPR")) ASSERT_EQ(c, "1");
    }
  }
  // Lower bounds for both outcomes, so the test cannot pass with everything refused or everything
  // accepted.
  EXPECT_GT(literals, 5);
  EXPECT_GT(refusals, 40);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM BI_EMPLE"), employees);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NM_CONTR"), contracts);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM GN_USUAR"), users);
}

// Parameterised tests run only once the suite is instantiated, which is done here for each
// transport.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(QbeServer));

}  // namespace
}  // namespace quorix::testing
