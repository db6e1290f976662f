// The server's log: what an operator reads about logins and failed requests, and what it must
// never hold (passwords, mailbox passwords, the mailbox key, bound values).
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/log.h"
#include "server/secrets.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Holds each line the log hands to the capture during one test, so the tests can pick lines by
// event and look for substrings in them. The capture's callback and Lines() both take mutex_, so a
// line may arrive from another thread while the test reads.
class QZ_SUITE(ServerLogTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // The level is saved before it is raised to Debug, because TearDown puts it back for the tests
    // that follow.
    level_ = GetLogLevel();
    SetLogLevel(LogLevel::Debug);
    // The callback writes to mutex_ and lines_ through this. capture_ is declared after both
    // members, so it is also destroyed before them.
    capture_.emplace([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  void TearDown() override {
    // The base teardown runs while the capture is still in place, so what it logs still reaches
    // lines_. The capture goes next and the level is restored last.
    ServerTest::TearDown();
    capture_.reset();
    SetLogLevel(level_);
  }
  // Returns a copy made under the lock, so callers loop over it without holding the mutex while
  // new lines arrive.
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The lines of one event.
  std::vector<std::string> Events(const std::string& event) {
    // The spaces on both sides make the event name match whole: " login " is found in "info login
    // user=ANA" but not in a line holding " login-failed ".
    std::vector<std::string> found;
    for (const std::string& line : Lines())
      if (line.find(" " + event + " ") != std::string::npos) found.push_back(line);
    return found;
  }

  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::optional<LogCapture> capture_;
  LogLevel level_ = LogLevel::Warning;
};

TEST_P(QZ_SUITE(ServerLogTest), LoginsAndFailedLoginsNameUserAndAddressButNeverThePassword) {
  auto client = Connect();
  // The wrong password comes back as result 1, not as an exception, and the same connection can
  // then log in with result 0.
  EXPECT_EQ(Login(*client, "ANA", "clave-equivocada-7", 1), 1);
  EXPECT_EQ(Login(*client, "ANA", "clave-ana-1", 1), 0);
  const auto failed = Events("login-failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("user=ANA"), std::string::npos) << failed[0];
  // Only a network client has an IP address to show; the in-process transport logs a fixed word in
  // its place.
  const std::string address =
      GetParam() == Transport::Network ? "address=127.0.0.1" : "address=in-process";
  EXPECT_NE(failed[0].find(address), std::string::npos) << failed[0];
  const auto logins = Events("login");
  ASSERT_EQ(logins.size(), 1u);
  // rfind with position 0 can match only at the start of the line, so this fixes the level, the
  // event and the order of the fields, not just their presence.
  EXPECT_EQ(logins[0].rfind("info login user=ANA company=1 program=QZelmi " + address, 0), 0u)
      << logins[0];
  // Looks through all captured lines, Debug ones included, since a password could slip into a line
  // of some other event.
  for (const std::string& line : Lines()) {
    EXPECT_EQ(line.find("clave-equivocada-7"), std::string::npos) << line;
    EXPECT_EQ(line.find("clave-ana-1"), std::string::npos) << line;
  }
}

TEST_P(QZ_SUITE(ServerLogTest), RefusalsAndFailuresCarryTheUserAndStatementButNoSecret) {
  ServerSettings settings = TestSettings();
  // The key must be turned into hex before settings is moved into StartServer. The hex form is
  // what the final loop searches for.
  const std::string key = KeyToHex(*settings.mailboxKey);
  StartServer(std::move(settings));
  auto ana = LoggedIn();
  // A mailbox password stored through a dataset, and read back by its owner.
  Delta d;
  d.fields = {{"COD_USUA", FieldType::String, 8, true, false},
              {"PAS_MBOX", FieldType::String, 255, false, false}};
  d.records.push_back({UpdateKind::Modify,
                       {Variant("ANA"), Variant::Null()},
                       {Variant(), Variant("buzon-secreto-9")}});
  // An empty result means that no row of the delta was refused.
  ASSERT_TRUE(
      ana->ApplyUpdates("DtsPTemporal", "SELECT COD_USUA, PAS_MBOX FROM GN_USUAR", d, -1).empty());
  ana->GetRecords("DtsPTemporal", "SELECT PAS_MBOX FROM GN_USUAR WHERE COD_USUA = :U",
                  {{"U", FieldType::String, Variant("ANA")}});
  // A refused statement, a failing one with a bound value, and a refused row of a delta.
  std::vector<Variant> args = {VarArrayOf({Variant("DROP TABLE GN_EMPRE")}), Variant(), Variant()};
  // EjecutarSQL reports its refusal as the return value 1, while the failing GetRecords below
  // throws. Both must leave a log line.
  EXPECT_EQ(ana->CallMethod("EjecutarSQL", args).AsInteger(), 1);
  EXPECT_THROW(
      ana->GetRecords("DtsPTemporal", "SELECT NO_SUCH_COLUMN FROM GN_EMPRE WHERE NOM_EMPR = :N",
                      {{"N", FieldType::String, Variant("valor-ligado-3")}}),
      Error);
  Delta other;
  other.fields = d.fields;
  // The row belongs to LUIS but the session is ANA's, so the server refuses it.
  other.records.push_back({UpdateKind::Modify,
                           {Variant("LUIS"), Variant::Null()},
                           {Variant(), Variant("buzon-ajeno-4")}});
  // A refused row is returned as one entry of the result instead of being thrown, and it must
  // still be logged.
  EXPECT_EQ(ana->ApplyUpdates("DtsPTemporal", "SELECT COD_USUA, PAS_MBOX FROM GN_USUAR", other, -1)
                .size(),
            1u);

  // A permission refusal: a company the user has no rights on.
  std::vector<Variant> company = {VarArrayOf({Variant(99)})};
  EXPECT_THROW(ana->CallMethod("AsignaEmpresa", company), Error);

  const auto refused = Events("request-refused");
  // The requests above are logged in the order they were made, so the checks use the first, the
  // last but one and the last line. Stopping here when there are fewer than three also keeps
  // size() - 2 from wrapping round.
  ASSERT_GE(refused.size(), 3u);
  EXPECT_NE(refused[0].find("user=ANA company=1 request=EjecutarSQL"), std::string::npos)
      << refused[0];
  EXPECT_NE(refused[0].find("statement=\"DROP TABLE GN_EMPRE\""), std::string::npos) << refused[0];
  EXPECT_NE(refused[refused.size() - 2].find("request=\"apply DtsPTemporal\""), std::string::npos)
      << refused[refused.size() - 2];
  EXPECT_NE(refused.back().find("user=ANA company=1 request=AsignaEmpresa"), std::string::npos)
      << refused.back();
  EXPECT_NE(refused.back().find("empresa 99"), std::string::npos) << refused.back();
  const auto failed = Events("request-failed");
  // Only the query on NO_SUCH_COLUMN got as far as failing; the refusals are logged under the
  // other event, so exactly one line is expected.
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("user=ANA"), std::string::npos) << failed[0];
  EXPECT_NE(failed[0].find("NO_SUCH_COLUMN"), std::string::npos) << failed[0];
  for (const std::string& line : Lines()) {
    // The bound value and the other user's mailbox password belong to requests that did not
    // succeed, which are the ones whose details get logged.
    for (const std::string& secret :
         {std::string("clave-ana-1"), std::string("buzon-secreto-9"), std::string("buzon-ajeno-4"),
          std::string("valor-ligado-3"), key})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_P(QZ_SUITE(ServerLogTest), RequestsOverTheThresholdAreLoggedAsSlow) {
  ServerSettings settings = TestSettings();
  // One millisecond is low enough for the recursive query below, which counts 200000 generated
  // rows, to exceed it.
  settings.slowRequestMs = 1;
  StartServer(std::move(settings));
  auto ana = LoggedIn();
  // A query that needs more than a millisecond everywhere.
  Rows(
      *ana,
      "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 200000) SELECT COUNT(*) FROM N");
  const auto slow = Events("request-slow");
  ASSERT_FALSE(slow.empty());
  // Earlier requests such as the login may be slow too, so only the last line is tied to the
  // query.
  EXPECT_NE(slow.back().find("user=ANA request=\"open DtsPTemporal\" ms="), std::string::npos)
      << slow.back();
}

// The engine's own text can quote the values of rows: it goes to the log, never to the client.
TEST_P(QZ_SUITE(ServerLogTest), AFailedStatementTellsTheClientItsKindAndTheLogTheEnginesText) {
  auto client = LoggedIn("ANA", 2);  // group changes by statement are allowed in company 2
  // Both rows carry the key (2, 4711), so the insert breaks the key by itself, whatever the table
  // already holds.
  std::vector<Variant> args = {
      VarArrayOf(
          {Variant("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL) VALUES (2, 4711), (2, 4711)")}),
      Variant(VariantArray(0, -1)), Variant(std::string())};
  ASSERT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 1);
  // The third argument goes in as an empty string and comes back with the message for the client,
  // which names the key's columns but not the values 2 and 4711.
  EXPECT_EQ(VarToStr(args[2]), "Ya existe un registro con la misma clave (COD_EMPR, COD_EMPL)");
  const auto failed = Events("request-failed");
  ASSERT_EQ(failed.size(), 1u);
  // One line holds both texts: the client's under message=, then the engine's own under engine=.
  EXPECT_NE(failed[0].find("message=\"Ya existe un registro con la misma clave (COD_EMPR, "
                           "COD_EMPL)\" engine="),
            std::string::npos)
      << failed[0];
  // Each engine words the same violation in its own way, so the expected text depends on the
  // database under test.
  EXPECT_NE(failed[0].find(IsPostgres() ? "duplicate key value" : "UNIQUE constraint failed"),
            std::string::npos)
      << failed[0];
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(ServerLogTest));

}  // namespace
}  // namespace quorix::testing
