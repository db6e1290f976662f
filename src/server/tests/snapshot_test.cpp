/*
 * Checks that each logged-in session works on its own rows of IG_HISTT, although the rows of all
 * sessions lie together in IG_HISTT_SES behind that view. The tests add rows with AppendRow and
 * read them back through the client, or open the target database directly when they must see what
 * is left across sessions. They cover numbering, refused duplicates, letter case in statements,
 * and the removal of rows when a session ends or a later login finds it stale.
 */
#include "platform/error.h"
#include "server/server_clock.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(SnapshotTest) = ServerTest;

// Writes one snapshot row the way the online run does: the number from the company's maximum,
// then an insert through DtsPInsHisto.
int AppendRow(IAppServer& client, int company, const std::string& code, double value) {
  // Reads through the same view as the insert, so the maximum covers this session's rows of the
  // company only.
  const auto max = client.GetRecords(
      "DtsPTemporal",
      "SELECT MAX(RMT_HIST) MAXIMO FROM IG_HISTT WHERE COD_EMPR = " + std::to_string(company), {});
  // MAX over no rows still gives one row, holding null, so rows[0] exists and numbering starts at
  // 1; a maximum of 1 gives 2.
  const int n = max.rows[0][0].IsNull() ? 1 : max.rows[0][0].AsInteger() + 1;
  const DataPacket p = client.GetRecords("DtsPInsHisto", "SELECT * FROM IG_HISTT", {});
  EXPECT_EQ(p.keyFields, (std::vector<std::string>{"COD_EMPR", "RMT_HIST"}));
  Delta d;
  // The record is positional: its nine values must follow the order of the fields the server sent.
  // The value is given twice, so VAL_VARI and VAL_ANTE both hold it.
  d.fields = p.fields;
  d.keyFields = p.keyFields;
  d.records.push_back(
      {UpdateKind::Insert,
       {},
       {Variant("ANA"), Variant(EncodeDate(2024, 5, 15)), Variant("M"), Variant(company),
        Variant(n), Variant("V"), Variant(value), Variant(code), Variant(value)}});
  const auto errors = client.ApplyUpdates("DtsPInsHisto", "SELECT * FROM IG_HISTT", d, -1);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
  return n;
}

TEST_P(QZ_SUITE(SnapshotTest), EachSessionSeesAndNumbersOnlyItsOwnRows) {
  auto first = LoggedIn();
  auto second = LoggedIn();
  EXPECT_EQ(AppendRow(*first, 1, "VENTAS", 10), 1);
  EXPECT_EQ(AppendRow(*first, 1, "COSTOS", 20), 2);
  EXPECT_EQ(AppendRow(*first, 2, "VENTAS", 5), 1);
  // Number 1 again for company 1: the second session neither counts the first one's rows nor
  // collides with them.
  EXPECT_EQ(AppendRow(*second, 1, "VENTAS", 99), 1);
  EXPECT_EQ(Rows(*first, "SELECT * FROM IG_HISTT").size(), 3u);
  const auto mine = Rows(
      *second,
      "SELECT VAL_VARI, VAL_ANTE FROM IG_HISTT\nWHERE COD_VARI = 'VENTAS'\n  AND TIP_VARI = 'V'");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0][1].AsDouble(), 99);

  std::vector<Variant> args = {VarArrayOf({Variant("DELETE FROM IG_HISTT")}),
                               Variant(VariantArray(0, -1)), Variant()};
  ASSERT_EQ(second->CallMethod("EjecutarSQL", args).AsInteger(), 0) << VarToStr(args[2]);
  EXPECT_TRUE(Rows(*second, "SELECT * FROM IG_HISTT").empty());
  EXPECT_EQ(Rows(*first, "SELECT * FROM IG_HISTT").size(), 3u);
}

TEST_P(QZ_SUITE(SnapshotTest), ADuplicateNumberIsRefusedAndEndingTheSessionRemovesItsRows) {
  {
    auto client = LoggedIn();
    AppendRow(*client, 1, "VENTAS", 1);
    const DataPacket p = client->GetRecords("DtsPInsHisto", "SELECT * FROM IG_HISTT", {});
    Delta d;
    d.fields = p.fields;
    // Company 1 and number 1 repeat the key of the row just added, while the code and the value
    // differ, so the key alone causes the refusal.
    d.records.push_back(
        {UpdateKind::Insert,
         {},
         {Variant("ANA"), Variant(EncodeDate(2024, 5, 15)), Variant("M"), Variant(1), Variant(1),
          Variant("V"), Variant(2.0), Variant("OTRA"), Variant(2.0)}});
    EXPECT_EQ(client->ApplyUpdates("DtsPInsHisto", "SELECT * FROM IG_HISTT", d, -1).size(), 1u);
  }
  // The client is already out of scope here. The table is read directly because a new session's
  // view would be empty whether or not the rows were removed.
  DropNetworkSessions();
  EXPECT_TRUE(OpenDatabase(target_)->Query("SELECT * FROM IG_HISTT_SES").rows.empty());
}

TEST_P(QZ_SUITE(SnapshotTest), ALoginRemovesTheRowsOfSessionsThatVanished) {
  auto live = LoggedIn();
  auto vanished = LoggedIn();
  AppendRow(*live, 1, "VENTAS", 1);
  AppendRow(*vanished, 1, "VENTAS", 2);
  // The second client went away without ending its session, two days ago.
  Exec("UPDATE QZ_SESION SET FEC_ULTI = ? "
       "WHERE ID_SESI = (SELECT SES_HIST FROM IG_HISTT_SES WHERE VAL_VARI = 2)",
       {Variant(server_->Now() - 2.0)});
  // This login sets off the cleaning. The live session was used just now, so its row with value 1
  // stays.
  auto next = LoggedIn();
  const auto rows = OpenDatabase(target_)->Query("SELECT VAL_VARI FROM IG_HISTT_SES").rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsDouble(), 1);
  EXPECT_EQ(Rows(*live, "SELECT * FROM IG_HISTT").size(), 1u);
}

// The clock fixed with --as-of is the clock of the panels, not of the sessions: a session that
// vanished is known by the real time of its last use.
TEST_P(QZ_SUITE(SnapshotTest), RowsOfVanishedSessionsGoAlsoWhileTheClockIsFixed) {
  ServerSettings s = TestSettings();
  s.asOf = EncodeDateTime(2024, 5, 15, 10, 0, 0, 0);
  StartServer(s);
  auto vanished = LoggedIn();
  AppendRow(*vanished, 1, "VENTAS", 2);
  // Real time less two days lies after the fixed 15 May 2024; a cleaning that measured age by the
  // fixed clock would see a use in the future and keep the row.
  Exec("UPDATE QZ_SESION SET FEC_ULTI = ?", {Variant(ServerClock().Now() - 2.0)});
  auto next = LoggedIn();
  EXPECT_TRUE(OpenDatabase(target_)->Query("SELECT VAL_VARI FROM IG_HISTT_SES").rows.empty());
}

TEST_P(QZ_SUITE(SnapshotTest), TheViewIsReachedWhateverCaseTheStatementWritesItIn) {
  auto client = LoggedIn();
  AppendRow(*client, 1, "VENTAS", 7);
  for (const char* sql : {"select val_vari from ig_histt where cod_vari = 'VENTAS'",
                          "SELECT VAL_VARI FROM Ig_HistT WHERE COD_VARI = 'VENTAS'"}) {
    const auto rows = Rows(*client, sql);
    ASSERT_EQ(rows.size(), 1u) << sql;
    EXPECT_EQ(rows[0][0].AsDouble(), 7) << sql;
  }
  std::vector<Variant> args = {
      VarArrayOf({Variant("delete from ig_histt where cod_vari = 'VENTAS'")}),
      Variant(VariantArray(0, -1)), Variant()};
  ASSERT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 0) << VarToStr(args[2]);
  EXPECT_TRUE(Rows(*client, "SELECT * FROM IG_HISTT").empty());
  // The table behind the view stays closed in any case.
  EXPECT_THROW(client->GetRecords("DtsPTemporal", "select * from ig_histt_ses", {}), Error);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(SnapshotTest));

}  // namespace
}  // namespace quorix::testing
