// A client with a valid login that speaks the server's protocol to get past its rules: quoted
// names, settings and roles, other companies' rows, forbidden letters.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/error.h"
#include "server/database.h"
#include "server/user_admin.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(HostileClientTest) = ServerTest;

// Builds the three argument slots of the call: the statement inside an array, an empty result
// array (bounds 0 to -1) and an empty error text.
std::vector<Variant> SqlArgs(const std::string& sql) {
  return {VarArrayOf({Variant(sql)}), Variant(VariantArray(0, -1)), Variant(std::string())};
}

// Runs a statement with EjecutarSQL; returns the error text, empty when it ran.
std::string Execute(IAppServer& client, const std::string& sql) {
  // The arguments need a named vector because the call writes its error text back into the third
  // slot.
  auto args = SqlArgs(sql);
  return client.CallMethod("EjecutarSQL", args).AsInteger() == 0 ? std::string()
                                                                 : VarToStr(args[2]);
}

TEST_P(QZ_SUITE(HostileClientTest), QuotedUserTableNamesAreStillTheUserTable) {
  // In company 2 ANA may update rows by statement, so the refused updates below cannot be put down
  // to her permission letters.
  auto ana = LoggedIn("ANA", 2);
  std::vector<std::string> attacks = {
      "UPDATE \"GN_USUAR\" SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'",
      "UPDATE \"gn_usuar\" SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'",
      "DELETE FROM \"GN_USUAR\" WHERE COD_USUA = 'LUIS'",
      "DELETE \"GN_USUAR\" WHERE COD_USUA = 'LUIS'",
      "UPDATE OR IGNORE GN_USUAR SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'",
      "UPDATE ONLY gn_usuar SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'",
      "INSERT INTO \"GN_UEMPR\" (COD_USUA, COD_EMPR, TIP_USUA) VALUES ('ANA', 3, 'D')",
  };
  if (IsPostgres()) {
    // PostgreSQL reads \0067 in a U&"" name as the letter g, so this is gn_usuar again. The next
    // statement does the same with ! as its escape character.
    attacks.push_back("UPDATE U&\"\\0067n_usuar\" SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'");
    attacks.push_back(
        "UPDATE U&\"!0067n_usuar\" UESCAPE '!' SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'");
    attacks.push_back("UPDATE public.\"gn_usuar\" SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'");
  } else {
    // SQLite accepts brackets, backticks and, where a name is expected, even single quotes around
    // a table name.
    attacks.push_back("UPDATE [GN_USUAR] SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'");
    attacks.push_back("UPDATE `GN_USUAR` SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'");
    attacks.push_back("UPDATE 'GN_USUAR' SET EST_USUA = 'I' WHERE COD_USUA = 'LUIS'");
    attacks.push_back("DELETE FROM main.GN_USUAR WHERE COD_USUA = 'LUIS'");
  }
  for (const std::string& sql : attacks) EXPECT_NE(Execute(*ana, sql), "") << sql;
  // An error text alone does not prove that nothing was written. LUIS can still log in, so his row
  // was neither deleted nor set to I, and ANA still has two companies, so the insert for company 3
  // did not land.
  auto luis = Connect();
  EXPECT_EQ(Login(*luis, "LUIS", "clave-luis-1", 1), 0);
  EXPECT_EQ(Rows(*ana, "SELECT COUNT(*) FROM GN_UEMPR WHERE COD_USUA = 'ANA'")[0][0].AsInteger(),
            2);
}

// Behind the statement reader, the database itself refuses what a client may not do.
TEST_P(QZ_SUITE(HostileClientTest), TheClientConnectionRefusesWhatTheReaderWouldLetThrough) {
  StartServer();
  // Opens the client connection directly, so the statements below reach the database without
  // passing through the server's statement reader.
  std::unique_ptr<Database> db = OpenClientDatabase(target_, ClientLogin{});
  // Sets the scope that the later counts depend on: user ANA with companies 1 and 2.
  db->SetSession(1, {1, 2}, "ANA");
  // Forbidden tables and columns raise an error, while rows of other users are silently left out
  // and show up only as a lower count of changed rows further down.
  for (const char* sql : {"UPDATE GN_USUAR SET EST_USUA = 'I'", "DELETE FROM GN_USUAR",
                          "INSERT INTO GN_USUAR (COD_USUA) VALUES ('EVIL')", "DELETE FROM GN_UEMPR",
                          "UPDATE QZ_CLAVE SET HAS_CLAV = 'x'"})
    EXPECT_THROW(db->Execute(sql), DatabaseError) << sql;
  EXPECT_THROW(db->Query("SELECT HAS_CLAV FROM QZ_CLAVE"), DatabaseError);
  EXPECT_EQ(db->Execute("UPDATE GN_USUAR SET NOM_USUA = NOM_USUA WHERE COD_USUA = 'ANA'"), 1);
  EXPECT_EQ(db->Execute("UPDATE GN_USUAR SET NOM_USUA = 'Otro' WHERE COD_USUA = 'LUIS'"),
            0);  // not hers
  // There is no WHERE, yet one row changes: the row filter narrows the update to ANA's own row.
  EXPECT_EQ(db->Execute("UPDATE GN_USUAR SET NOM_USUA = 'Todos'"), 1);
  if (IsPostgres()) {
    // The connection's login is the client role: resetting the role gains nothing.
    EXPECT_THROW(
        db->Query("SELECT set_config('role', 'none', false), (SELECT COUNT(*) FROM qz_clave)"),
        DatabaseError);
    EXPECT_THROW(db->Query("SELECT COUNT(*) FROM pg_authid"), DatabaseError);
  } else {
    // The main. prefix names the stored table itself, so the query has to fail rather than return
    // filtered rows.
    EXPECT_THROW(db->Query("SELECT COUNT(*) FROM main.BI_EMPLE"), DatabaseError);
  }
  // The connection still answers after all these errors, and it sees just the two companies of its
  // session.
  EXPECT_EQ(db->Query("SELECT COUNT(*) FROM GN_EMPRE").rows[0][0].AsInteger(), 2);
}

TEST_P(QZ_SUITE(HostileClientTest), FunctionsThatReachPastTheStatementAreRefused) {
  auto ana = LoggedIn();
  for (
      const char* sql :
      {"SELECT set_config('role', 'none', true), query_to_xml('SELECT * FROM qz_clave', true, false, '')",
       "SELECT pg_catalog.set_config('quorix.companies', '1,2,3', false)",
       "SELECT \"query_to_xml\"('SELECT 1', true, false, '')",
       "SELECT current_setting('quorix.session')", "SELECT pg_sleep(60)",
       "SELECT pg_read_file('/etc/passwd')", "SELECT load_extension('x')",
       "SELECT $$ quoted $$ , 1", "SELECT 1 /* a /* nested */ comment */"}) {
    const bool dollarsOrNesting = std::string(sql).find("$$") != std::string::npos ||
                                  std::string(sql).find("nested") != std::string::npos;
    if (dollarsOrNesting && IsPostgres()) {
      EXPECT_NO_THROW(Rows(*ana, sql)) << sql;  // PostgreSQL's own quoting, read as it reads it
    } else {
      EXPECT_THROW(Rows(*ana, sql), Error) << sql;
    }
  }
}

TEST_P(QZ_SUITE(HostileClientTest), ClientsSeeAndChangeOnlyTheRowsOfTheirCompanies) {
  Exec(
      "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL) VALUES (1, 10, 'Eva'), (2, 20, 'Juan'), (3, 30, 'Otra')");
  auto ana = LoggedIn("ANA", 2);
  EXPECT_EQ(Rows(*ana, "SELECT COUNT(*) FROM BI_EMPLE")[0][0].AsInteger(), 2);
  // Asks for company 3 by name on both sides of the join, so a filter missing from either table
  // would let a row through.
  EXPECT_EQ(Rows(*ana, "SELECT COUNT(*) FROM BI_EMPLE E JOIN GN_EMPRE G ON G.COD_EMPR = E.COD_EMPR "
                       "WHERE E.COD_EMPR = 3 OR G.COD_EMPR = 3")[0][0]
                .AsInteger(),
            0);
  // A change by statement touches only rows of her companies where she holds its letter (group
  // update by statement: company 2, not company 1), and cannot write into another.
  EXPECT_EQ(Execute(*ana, "UPDATE BI_EMPLE SET NOM_EMPL = 'X'"), "");
  // Writing a row into company 3 is an error, whether by insert or by moving an existing row
  // there, as the next statement tries.
  EXPECT_NE(Execute(*ana, "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL) VALUES (3, 31)"), "");
  EXPECT_NE(Execute(*ana, "UPDATE BI_EMPLE SET COD_EMPR = 3 WHERE COD_EMPL = 20"), "");
  // Succeeds without deleting anything, because rows of company 3 do not exist for her; Otra is
  // still there at the end.
  EXPECT_EQ(Execute(*ana, "DELETE FROM BI_EMPLE WHERE COD_EMPR = 3"), "");
  // A delta with one row of another company is refused whole, with the reason.
  Delta d;
  d.fields = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
              {"COD_EMPL", FieldType::Float, 0, true, false},
              {"NOM_EMPL", FieldType::String, 50, false, false}};
  // This record is valid by itself, as the next test shows by applying it alone. Its absence at
  // the end proves that the refusal undid the whole delta.
  d.records.push_back({UpdateKind::Insert, {}, {Variant(1), Variant(11.0), Variant("Nora")}});
  // A change carries the old values that find the row (company 3, employee 30) and then the new
  // ones, with null for columns that stay as they were.
  d.records.push_back({UpdateKind::Modify,
                       {Variant(3), Variant(30.0), Variant()},
                       {Variant(), Variant(), Variant("Y")}});
  try {
    ana->ApplyUpdates("DtsPTemporal", "SELECT COD_EMPR, COD_EMPL, NOM_EMPL FROM BI_EMPLE", d, -1);
    ADD_FAILURE() << "a row of company 3 was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("empresa 3"), std::string::npos) << e.what();
  }
  // Reads over an unrestricted connection to see all companies. Eva kept her name because ANA
  // lacks the group update letter in company 1, Juan became X, Otra is untouched and Nora was not
  // added.
  const auto all = OpenDatabase(target_)->Query(
      "SELECT COD_EMPR, NOM_EMPL FROM BI_EMPLE ORDER BY COD_EMPR, COD_EMPL");
  ASSERT_EQ(all.rows.size(), 3u);
  EXPECT_EQ(VarToStr(all.rows[0][1]), "Eva");
  EXPECT_EQ(VarToStr(all.rows[1][1]), "X");
  EXPECT_EQ(VarToStr(all.rows[2][1]), "Otra");
}

TEST_P(QZ_SUITE(HostileClientTest), PermissionLettersAndAuditorsAreEnforcedByTheServer) {
  Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL) VALUES (1, 10, 'Eva')");
  Delta d;
  d.fields = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
              {"COD_EMPL", FieldType::Float, 0, true, false},
              {"NOM_EMPL", FieldType::String, 50, false, false}};
  d.records.push_back({UpdateKind::Insert, {}, {Variant(1), Variant(11.0), Variant("Nora")}});
  const char* employees = "SELECT COD_EMPR, COD_EMPL, NOM_EMPL FROM BI_EMPLE";
  // LUIS is an auditor of company 1: read-only, except for his own snapshot rows.
  auto luis = LoggedIn("LUIS");
  EXPECT_EQ(Rows(*luis, employees).size(), 1u);
  // ANA applies this same delta successfully below, so it is LUIS's role that is refused and not
  // the data.
  EXPECT_THROW(luis->ApplyUpdates("DtsPTemporal", employees, d, -1), Error);
  EXPECT_NE(Execute(*luis, "DELETE FROM BI_EMPLE"), "");
  EXPECT_NE(Execute(*luis, "UPDATE GN_EMPRE SET NOM_EMPR = 'x'"), "");
  EXPECT_EQ(Execute(*luis, "DELETE FROM IG_HISTT"), "");
  // ANA's letters in company 1 (SSSSSNNNN) allow record changes, not group changes by statement.
  auto ana = LoggedIn("ANA", 1);
  EXPECT_TRUE(ana->ApplyUpdates("DtsPTemporal", employees, d, -1).empty());
  // Employee 11 was inserted just before, so the statement has a row to delete and the refusal
  // must come from the missing letter, which the message has to name.
  const std::string refused = Execute(*ana, "DELETE FROM BI_EMPLE WHERE COD_EMPL = 11");
  EXPECT_NE(refused.find("borrar en grupo por sentencia"), std::string::npos) << refused;
  // Eva and Nora: the insert happened once and the refused delete removed nothing.
  EXPECT_EQ(OpenDatabase(target_)->Query("SELECT COUNT(*) FROM BI_EMPLE").rows[0][0].AsInteger(),
            2);
}

TEST_P(QZ_SUITE(HostileClientTest), TheLoginAnswerDoesNotCarryThePasswordBack) {
  auto client = Connect();
  std::vector<Variant> args = {
      VarArrayOf({Variant("host-1"), Variant("ANA"), Variant("clave-ana-1"), Variant("C"),
                  Variant(1), Variant("QZelmi"), Variant("127.0.0.1"), Variant("DCOM")}),
      Variant(VariantArray(0, -1)), Variant(std::string())};
  ASSERT_EQ(client->CallMethod("ProgramLogin", args).AsInteger(), 0);
  // The call writes its first argument back. The password slot must come back blank while the user
  // name beside it is kept.
  EXPECT_EQ(VarToStr(args[0].AsArray()[2]), "");
  EXPECT_EQ(VarToStr(args[0].AsArray()[1]), "ANA");
}

// A waiting failed login holds no database connection: with a pool of one, other users log in
// and read while it waits.
TEST_P(QZ_SUITE(HostileClientTest), FailedLoginsWaitWithoutHoldingTheDatabase) {
  // The sleep hook holds these locals by reference, so the waiting threads have to be released and
  // joined before the test returns.
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  int waiting = 0;
  ServerSettings s = TestSettings();
  // With a single connection, a waiting login that held it would leave ANA's login and query below
  // without one.
  s.connections = 1;
  // Replaces the real delay: each waiting login reports itself and then blocks until the test lets
  // it go, so no timing is involved.
  s.sleep = [&](int) {
    std::unique_lock lock(m);
    ++waiting;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  };
  StartServer(s);
  std::vector<std::thread> attackers;
  std::vector<std::unique_ptr<IAppServer>> clients;
  for (int i = 0; i < 2; ++i) clients.push_back(Connect());
  for (auto& c : clients)
    attackers.emplace_back(
        [&, client = c.get()] { EXPECT_EQ(Login(*client, "NOBODY", "wrong", 1), 1); });
  {
    std::unique_lock lock(m);
    // Both answers must be waiting before the third try. If it came earlier, it could become one
    // of the waiters and block this thread, which is the one that releases them.
    cv.wait(lock, [&] { return waiting == 2; });
  }
  // Further tries of the failing user are answered at once while two answers wait.
  auto third = Connect();
  EXPECT_EQ(Login(*third, "NOBODY", "wrong", 1), 1);
  auto ana = LoggedIn();
  EXPECT_EQ(Rows(*ana, "SELECT COUNT(*) FROM GN_EMPRE")[0][0].AsInteger(), 2);
  {
    // Changing the flag under the lock keeps a waiter from checking it and then missing the
    // notification.
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  for (auto& t : attackers) t.join();
}

TEST_P(QZ_SUITE(HostileClientTest), AClientStatementHasATimeLimit) {
  ServerSettings s = TestSettings();
  s.statementTimeoutMs = 300;
  StartServer(s);
  auto ana = LoggedIn();
  // The recursion has no end condition and COUNT(*) must read all of it before giving a row, so
  // the 300 ms limit is what ends it.
  const char* endless =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n";
  try {
    Rows(*ana, endless);
    ADD_FAILURE() << "the endless statement finished";
  } catch (const Error& e) {
    // The text is checked so that some other error, such as a syntax error, does not pass for the
    // time limit.
    EXPECT_NE(std::string(e.what()).find("tiempo máximo"), std::string::npos) << e.what();
  }
  // The connection serves the next statement.
  EXPECT_EQ(Rows(*ana, "SELECT COUNT(*) FROM GN_EMPRE")[0][0].AsInteger(), 2);
}

TEST_P(QZ_SUITE(HostileClientTest), AStoppingServerStopsTheStatementsThatRun) {
  ServerSettings s = TestSettings();
  // No time limit is set, so the interrupt has to be what stops the statement.
  s.statementTimeoutMs = 0;
  StartServer(s);
  auto ana = LoggedIn();
  std::atomic<bool> done{false};
  std::thread runner([&] {
    EXPECT_THROW(
        Rows(
            *ana,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n"),
        Error);
    done = true;
  });
  // Repeats the interrupt because one sent before the statement has begun would stop nothing. The
  // runner sets done even if its expectation fails, so an ended statement always ends this loop.
  while (!done) {
    server_->InterruptStatements();
    std::this_thread::yield();
  }
  runner.join();
}

// What qz user grant and revoke set is what the next login answers and the server enforces.
TEST_P(QZ_SUITE(HostileClientTest), GrantedAndRevokedRightsHoldFromTheNextLogin) {
  {
    std::unique_ptr<Database> db = OpenDatabase(target_);
    // User name, type and letters are given in lower case here and must work just like upper case.
    RevokeCompany(*db, "ana", 2);
    GrantCompany(*db, "ANA", 3, "a", "nnnssnnnn");
    EXPECT_THROW(GrantCompany(*db, "ANA", 9, "C", "SSSSSSSSS"), Error);  // no such company
    // Each of these calls has one bad argument: here an unknown type letter, next three permission
    // letters instead of nine.
    EXPECT_THROW(GrantCompany(*db, "ANA", 1, "X", "SSSSSSSSS"), Error);
    EXPECT_THROW(GrantCompany(*db, "ANA", 1, "C", "SSS"), Error);
    EXPECT_THROW(RevokeCompany(*db, "ANA", 2), Error);  // nothing left to revoke
  }
  auto client = Connect();
  Variant answer;
  // Company 2 has just been revoked, yet the login itself is still answered with 0; the list of
  // companies in the answer shows the change.
  ASSERT_EQ(Login(*client, "ANA", "clave-ana-1", 2, &answer), 0);
  EXPECT_TRUE(answer.AsArray()[4].AsBoolean());
  // ANA began with companies 1 and 2, lost 2 and gained 3.
  EXPECT_EQ(answer.AsArray()[7].AsString(), "1,3");
  auto ana = LoggedIn("ANA", 3);
  // The refusal must speak of an auditor, which is what the type letter given for company 3 made
  // her.
  EXPECT_NE(Execute(*ana, "DELETE FROM IG_VARIA WHERE COD_EMPR = 3").find("auditor"),
            std::string::npos);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(HostileClientTest));

TEST(QZ_SUITE(HostileClientStart), AMissingDatabaseIsAnErrorNamingItsPath) {
  // The directory itself does not exist, so SQLite could not create a new file at this path
  // either, and the constructor has to fail.
  const std::string path = ::testing::TempDir() + "/no-such-dir-qz/none.sqlite";
  try {
    ApplicationServer server(path, ServerSettings{});
    ADD_FAILURE() << "a server opened a missing database";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace quorix::testing
