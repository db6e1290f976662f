/*
 * Checks that the demo data is complete, consistent and varied enough to show each comparison and
 * status code of the panel. The fixture starts a demo server and logs in as DEMO before each test.
 * Codes recomputes a row's two codes from its nature, limits and two values, and History fetches
 * those values from the stored history. One test compares the last two history values; another
 * compares the latest history value with one computed by the server. The others cover row counts,
 * relations between tables, the second demo user and a repeated load.
 */
#include "server/demo_data.h"

#include <set>

#include "platform/error.h"
#include "server/database.h"
#include "server/relations.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

class QZ_SUITE(DemoDataTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the demo
    // server would be started for a test that is not going to run.
    if (IsSkipped()) return;
    StartDemoServer();
    client_ = Connect();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on client_
    // being logged in.
    ASSERT_EQ(Login(*client_, "DEMO", "quorix-demo", 1), 0);
  }
  void TearDown() override {
    client_.reset();  // a connection never outlives its server
    ServerTest::TearDown();
  }

  // The comparison and status codes the panel derives for a variable row.
  static std::pair<std::string, std::string> Codes(const Variant& nature, const Variant& mini,
                                                   const Variant& sati, const Variant& previous,
                                                   const Variant& current) {
    // These are the results when there is nothing to compare: an empty comparison and status "Z".
    // The nature letter in e is set only when both values exist, so a row of nature "N" without a
    // previous value is judged by the limits as if higher were better.
    std::string comp, status = "Z";
    char e = 'U';
    if (!previous.IsNull() && !current.IsNull()) {
      const double c = current.AsDouble(), p = previous.AsDouble();
      const std::string trend = c > p ? "A" : c < p ? "D" : "I";
      const std::string n = VarToStr(nature);
      if (n == "P" || n == "N") {
        e = n[0];
        comp = n + trend;
      } else {
        comp = "U";
      }
    }
    // MET_SATI decides between "V" and "A" first, then MET_MINI can override either with "R". With
    // nature "P" and limits 50 and 80, 81 gives "V", 80 gives "A" and 50 gives "R". With nature
    // "N" low values are good: with limits 40 and 20, 20 gives "V" and 45 gives "R". Without
    // MET_SATI a value that is not "R" stays "Z".
    if (!current.IsNull()) {
      const double c = current.AsDouble();
      if (!sati.IsNull())
        status = (e == 'N' ? c <= sati.AsDouble() : c > sati.AsDouble()) ? "V" : "A";
      if (!mini.IsNull() && (e == 'N' ? c >= mini.AsDouble() : c <= mini.AsDouble())) status = "R";
    }
    return {comp, status};
  }

  // The latest ("U") or the one before ("A") history value, as the panel reads it.
  Variant History(const std::string& code, bool latest) {
    // The newest period comes first, so row 0 is the latest value and row 1 the one before.
    const DataPacket p =
        client_->GetRecords("DtsPIgHvari",
                            "SELECT * FROM IG_HVARI\nWHERE COD_EMPR = 1\n  AND COD_VARI = '" +
                                code + "'\n  AND FEC_FINA <= :FECPROC\nORDER BY FEC_FINA DESC",
                            {{"FECPROC", FieldType::DateTime, Variant(DemoAnchorDate())}});
    int value = 0;
    for (size_t i = 0; i < p.fields.size(); ++i)
      if (p.fields[i].name == "VAL_VARI") value = static_cast<int>(i);
    // No history, or a null latest value, counts as 0 for both questions. A null in row 1 is
    // returned as it is, and that is what gives the empty comparison code in the history test.
    if (p.rows.empty() || p.rows[0][value].IsNull()) return Variant(0.0);
    if (latest) return p.rows[0][value];
    return p.rows.size() < 2 ? Variant(0.0) : p.rows[1][value];
  }

  std::unique_ptr<IAppServer> client_;
};

TEST_P(QZ_SUITE(DemoDataTest), HasCompaniesEmployeesVariablesIndicatorsAndTwoYearsOfHistory) {
  auto count = [&](const std::string& sql) { return Rows(*client_, sql)[0][0].AsInteger(); };
  EXPECT_EQ(count("SELECT COUNT(*) FROM GN_EMPRE"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM BI_EMPLE"), 330);
  EXPECT_EQ(count("SELECT COUNT(*) FROM NM_CONTR"), 330);
  EXPECT_GE(count("SELECT COUNT(*) FROM IG_VARIA WHERE COD_EMPR = 1"), 30);
  EXPECT_GE(count("SELECT COUNT(*) FROM IG_INDIC WHERE COD_EMPR = 1"), 10);
  EXPECT_GE(
      count(
          "SELECT COUNT(*) FROM IG_VARIA WHERE SQL_BASE LIKE '%:FECINIC%' AND SQL_BASE LIKE '%:FECFINA%'"),
      3);
  EXPECT_GE(count("SELECT COUNT(*) FROM IG_VARIA WHERE NOM_PROC IS NOT NULL AND COD_EMPR = 1"), 5);
  EXPECT_GE(count("SELECT COUNT(*) FROM IG_VARIA WHERE FOR_VARV IS NOT NULL AND COD_EMPR = 1"), 10);
  // The year is taken from the first four characters of the date's text.
  EXPECT_EQ(Rows(*client_, "SELECT MIN(FEC_INIC) FROM IG_HVARI")[0][0].AsString().substr(0, 4),
            "2021");
}

TEST_P(QZ_SUITE(DemoDataTest), EveryRowNamesItsParentsAndTheDemoCanBeEmptiedInOrder) {
  // Works on the database directly, without the server and its rules for clients, so that the
  // relations between the tables are all that is tested.
  auto db = OpenDatabase(target_);
  EXPECT_TRUE(FindBrokenRelations(*db).empty());
  // Dependents first: what the relations allow to delete, they allow in this order.
  for (const char* table : {"GN_CONOT", "GN_NFILE", "GN_NOTAS", "NM_CONTR", "BI_EMPLE", "IG_HVARI",
                            "IG_HISTO", "IG_PINDM", "IG_VARIA", "IG_INDIC", "GN_UEMPR", "GN_EMPRE"})
    db->Execute(std::string("DELETE FROM ") + table);
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM GN_EMPRE").rows[0][0].AsInt64(), 0);
}

TEST_P(QZ_SUITE(DemoDataTest), HistoryModeShowsEveryComparisonAndStatusCode) {
  // Selects the company 1 variables on DEMO's own panel. RTRIM on both sides keeps trailing blanks
  // in either code column from breaking the match.
  const auto rows = Rows(
      *client_, "SELECT A.COD_VARI, A.NAT_VARI, A.MET_MINI, A.MET_SATI FROM IG_VARIA A, IG_PINDM B "
                "WHERE A.COD_EMPR = B.COD_EMPR AND RTRIM(A.COD_VARI) = RTRIM(B.COD_VAIN) "
                "AND upper(B.COD_USUA) = upper('DEMO') AND upper(B.TIP_PERM) = upper('V') "
                "AND A.COD_EMPR = 1 AND upper(A.VAR_MENU) = upper('S')");
  ASSERT_GE(rows.size(), 30u);
  std::set<std::string> comps, statuses;
  for (const auto& r : rows) {
    const std::string code = r[0].AsString();
    const auto codes = Codes(r[1], r[2], r[3], History(code, false), History(code, true));
    comps.insert(codes.first);
    statuses.insert(codes.second);
  }
  // The data must contain a row for each code, and the streamed code names the one that is
  // missing. "Z" can come only from a variable without MET_SATI, because History does not return
  // null for the latest value.
  for (const char* c : {"PA", "PD", "PI", "NA", "ND", "NI", "U", ""})
    EXPECT_TRUE(comps.count(c)) << c;
  for (const char* s : {"R", "A", "V", "Z"}) EXPECT_TRUE(statuses.count(s)) << s;
}

TEST_P(QZ_SUITE(DemoDataTest), OnlineValuesOfBaseSqlAndProceduresShowEveryCode) {
  // The online run computes these variables on the server for their period as of the anchor.
  const auto rows = Rows(
      *client_,
      "SELECT COD_VARI, NAT_VARI, MET_MINI, MET_SATI, SQL_BASE, NOM_PROC, TFR_MEDI FROM IG_VARIA "
      "WHERE COD_EMPR = 1 AND VAR_MENU = 'S' AND FOR_VARV IS NULL");
  std::set<std::string> comps, statuses;
  for (const auto& r : rows) {
    const std::string freq = r[6].AsString();
    // The period follows the variable's frequency: "T" takes July to September 2024, "E" the first
    // half of 2024, and the rest the whole of 2023.
    const TDateTime start = freq == "T"   ? EncodeDate(2024, 7, 1)
                            : freq == "E" ? EncodeDate(2024, 1, 1)
                                          : EncodeDate(2023, 1, 1);
    const TDateTime end = freq == "T"   ? EncodeDate(2024, 9, 30)
                          : freq == "E" ? EncodeDate(2024, 6, 30)
                                        : EncodeDate(2023, 12, 31);
    Variant value;
    // A variable with a base statement is run as a query with its period and company bound; an
    // empty or null result counts as 0. The others name a procedure, which answers 0 on success
    // and leaves its value as the first element of the array in args[1].
    if (!r[4].IsNull()) {
      std::vector<ParamValue> params = {{"FECINIC", FieldType::DateTime, Variant(start)},
                                        {"FECFINA", FieldType::DateTime, Variant(end)},
                                        {"CODEMPR", FieldType::SmallInt, Variant(1)}};
      const DataPacket p = client_->GetRecords("DtsPVariable", r[4].AsString(), params);
      value =
          p.rows.empty() || p.rows[0][0].IsNull() ? Variant(0.0) : Variant(p.rows[0][0].AsDouble());
    } else {
      std::vector<Variant> args = {VarArrayOf({r[5]}), Variant(), Variant()};
      ASSERT_EQ(client_->CallMethod("Procedimientos", args).AsInteger(), 0) << VarToStr(args[2]);
      value = Variant(args[1].AsArray()[0].AsDouble());
    }
    // The latest stored value takes the place of the previous one here, and the computed value is
    // the current one.
    const auto codes = Codes(r[1], r[2], r[3], History(r[0].AsString(), true), value);
    comps.insert(codes.first);
    statuses.insert(codes.second);
  }
  // The empty code is not expected, unlike in the history test: neither value can be null here, so
  // a comparison is made for each row.
  for (const char* c : {"PA", "PD", "PI", "NA", "ND", "NI", "U"}) EXPECT_TRUE(comps.count(c)) << c;
  for (const char* s : {"R", "A", "V", "Z"}) EXPECT_TRUE(statuses.count(s)) << s;
}

TEST_P(QZ_SUITE(DemoDataTest), TheEnglishTwinSeesTheSamePanelAndNamesTheTranslationService) {
  auto twin = Connect();
  ASSERT_EQ(Login(*twin, "DEMOEN", "quorix-demo", 1), 0);
  // Being the twin of DEMO means the same number of panel rows under another user, with 2 as the
  // language code.
  EXPECT_EQ(
      Rows(*twin, "SELECT COD_LANG FROM GN_USUAR WHERE COD_USUA = 'DEMOEN'")[0][0].AsInteger(), 2);
  EXPECT_EQ(
      Rows(*twin, "SELECT COUNT(*) FROM IG_PINDM WHERE COD_USUA = 'DEMOEN'")[0][0].AsInteger(),
      Rows(*twin, "SELECT COUNT(*) FROM IG_PINDM WHERE COD_USUA = 'DEMO'")[0][0].AsInteger());
  const auto services = Rows(*twin, "SELECT WES_URLU FROM GN_WEBSE WHERE TIP_SERV = 'EML'");
  ASSERT_EQ(services.size(), 1u);
  EXPECT_EQ(services[0][0].AsString(),
            std::string("http://") + kDemoIdioxAddress + "/SQWsIdiox.svc/soap");
}

TEST_P(QZ_SUITE(DemoDataTest), RefusesToLoadTwice) {
  ServerSettings settings = TestSettings();
  // The fixture's server already runs on this database with the demo data in it, so a second load
  // must throw.
  EXPECT_THROW(SeedDemo(*OpenDatabase(target_), settings), Error);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(DemoDataTest));

}  // namespace
}  // namespace quorix::testing
