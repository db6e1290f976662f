/*
 * Runs SQuery and SDatabase against a real SQLite file to check that edits reach the table. The
 * fixture creates two tables in a fresh file and ties the query to that database. Tests change
 * rows through the query or run statements directly, then count rows with a second query, so that
 * they see the stored data and not the first query's own copy. The last test needs no file and
 * checks failed connections.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "data/s_database.h"
#include "data/s_provider.h"
#include "data/s_query.h"
#include "platform/error.h"

namespace quorix {
namespace {

class LocalQueryTest : public ::testing::Test {
 protected:
  LocalQueryTest() {
    // The process id and test name keep parallel runs apart. A file left behind under the same
    // name is removed, since CREATE TABLE would fail on it.
    path = (std::filesystem::temp_directory_path() /
            ("qz_local_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite"))
               .string();
    std::remove(path.c_str());
    db.SetDatabaseName(path);
    db.ExecSQL("CREATE TABLE GN_LOGBO (LOG_CONS INTEGER PRIMARY KEY, LOG_TIPO CHAR(1), "
               "LOG_USUA VARCHAR(20), LOG_FECH DATETIME, LOG_REGI TEXT, LOG_EMPL FLOAT)");
    db.ExecSQL("CREATE TABLE GN_NOTAS (TXT VARCHAR(10))");
    q.SetDatabase(&db);
  }
  ~LocalQueryTest() override {
    // The connection is closed first, so that the file is no longer in use when it is removed.
    db.SetConnected(false);
    std::remove(path.c_str());
  }
  int Count(const std::string& where = "") {
    SQuery c;
    c.SetDatabase(&db);
    // The condition is pasted into the statement as it stands, so callers pass fixed text only.
    c.SQL().Add("SELECT COUNT(*) AS N FROM GN_LOGBO " + where);
    c.Open();
    return c.FieldByName("N").AsInteger();
  }
  std::string path;
  // Declared before q so that q, which holds a pointer to it, is destroyed first.
  SDatabase db{"DbLocal"};
  SQuery q{"QryLog"};
};

TEST_F(LocalQueryTest, LiveQueryWritesPostsAndDeletesToTheTable) {
  // A condition that never holds fetches the columns without any rows, which is all that Append
  // needs.
  q.SQL().Add("SELECT * FROM GN_LOGBO WHERE 1 = 0");
  q.Open();
  EXPECT_TRUE(q.Live());
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(q.FieldByName("LOG_TIPO").DataType(), FieldType::String);
  EXPECT_EQ(q.FieldByName("LOG_TIPO").Size(), 1);
  EXPECT_EQ(q.FieldByName("LOG_FECH").DataType(), FieldType::DateTime);
  EXPECT_EQ(q.IndexDefs().PrimaryIndex()->Fields, "LOG_CONS");
  q.Append();
  q.FieldByName("LOG_TIPO").SetAsString("E");
  q.FieldByName("LOG_USUA").SetAsString("ADMIN");
  q.FieldByName("LOG_FECH").SetAsDateTime(EncodeDateTime(2024, 5, 1, 8, 30, 0, 0));
  q.FieldByName("LOG_REGI").SetAsString("NOM_EMPR: Anterior = A, Actual = B");
  q.Post();
  EXPECT_EQ(q.FieldByName("LOG_CONS").AsInteger(), 1);  // assigned by the database
  EXPECT_EQ(Count(), 1);

  q.Close();
  q.SQL().Clear();
  q.SQL().Add("SELECT * FROM GN_LOGBO WHERE LOG_USUA = :USUA");
  // The parameter exists only once the statement with :USUA has been added, so its value is set
  // after the text and before Open.
  q.ParamByName("USUA").SetAsString("ADMIN");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("LOG_FECH").AsDateTime(), EncodeDateTime(2024, 5, 1, 8, 30, 0, 0));
  q.Edit();
  q.FieldByName("LOG_TIPO").SetAsString("D");
  q.Post();
  EXPECT_EQ(Count("WHERE LOG_TIPO = 'D'"), 1);
  q.Delete();
  EXPECT_EQ(Count(), 0);
}

TEST_F(LocalQueryTest, ExecSqlBindsParamsAndRunsOneStatement) {
  q.SQL().Add("INSERT INTO GN_LOGBO (LOG_TIPO, LOG_USUA) VALUES (:T, :U)");
  q.ParamByName("T").SetAsString("E");
  // The quote and the DROP must arrive as plain data. One stored row starting with x, in a table
  // that can still be queried, shows that they did.
  q.ParamByName("U").SetAsString("x'); DROP TABLE GN_LOGBO; --");
  EXPECT_EQ(q.ExecSQL(), 1);
  EXPECT_EQ(Count("WHERE LOG_USUA LIKE 'x%'"), 1);
  q.SQL().SetText("DELETE FROM GN_LOGBO; DELETE FROM GN_NOTAS");
  EXPECT_THROW(q.ExecSQL(), DatabaseError);
  // The row is still there, so the first DELETE did not run before the second one was refused.
  EXPECT_EQ(Count(), 1);
  q.SQL().SetText("SELECT * FROM NO_SUCH_TABLE");
  try {
    q.Open();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "no such table: NO_SUCH_TABLE");
    EXPECT_EQ(e.Statement(), "SELECT * FROM NO_SUCH_TABLE");
  }
  EXPECT_FALSE(q.Active());
}

TEST_F(LocalQueryTest, JoinsAndExpressionsAreNotLive) {
  db.ExecSQL("INSERT INTO GN_NOTAS VALUES ('a'), ('a')");
  q.SQL().Add("SELECT COUNT(*) AS N, MAX(TXT) AS M FROM GN_NOTAS");
  q.Open();
  // Aggregates have no single table row behind them, so the query is read-only and Edit throws.
  EXPECT_FALSE(q.Live());
  EXPECT_EQ(q.FieldByName("N").DataType(), FieldType::LargeInt);
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);
  EXPECT_THROW(q.Edit(), DatabaseError);
  q.Close();
  // A table without a key: a post changes exactly one of two equal rows.
  q.SQL().SetText("SELECT TXT FROM GN_NOTAS");
  // Without a key the two equal rows cannot be told apart by value; one 'a' must remain after the
  // post.
  q.Open();
  ASSERT_TRUE(q.Live());
  q.Edit();
  q.FieldByName("TXT").SetAsString("b");
  q.Post();
  SQuery check;
  check.SetDatabase(&db);
  check.SQL().Add("SELECT COUNT(*) AS N FROM GN_NOTAS WHERE TXT = 'a'");
  check.Open();
  EXPECT_EQ(check.FieldByName("N").AsInteger(), 1);
}

TEST(LocalDatabase, StoredPropertiesAndMissingFile) {
  SDatabase db;
  EXPECT_THROW(db.SetConnected(true), DatabaseError);  // no file configured
  db.SetDatabaseName("/nonexistent-dir/x.sqlite");
  // SQLite can create a missing file but not a missing directory, so this path cannot be opened.
  EXPECT_THROW(db.SetConnected(true), DatabaseError);
  SProvider provider;
  provider.SAuditoria = true;
  provider.GenerarAuditoria();
  EXPECT_TRUE(provider.SAuditoria);
}

}  // namespace
}  // namespace quorix
