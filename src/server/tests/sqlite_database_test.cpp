#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/error.h"
#include "server/database.h"
#include "server/migrations.h"

namespace quorix {
namespace {

class SqliteDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("quorix-sqlite-db-" + std::to_string(getpid()) + ".sqlite"))
                .string();
    Remove();
    db_ = OpenDatabase(path_);
    Migrate(*db_);
    db_->Execute(
        "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, EMP_DEFA) VALUES (1, 'A', 'Uno', 'S')");
  }
  void TearDown() override {
    db_.reset();
    Remove();
  }
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }

  std::string path_;
  std::unique_ptr<Database> db_;
};

// The connection keeps its prepared statements; one prepared for the server is never reused for
// a client request (the rules are judged when a statement is prepared), in either order.
TEST_F(SqliteDatabaseTest, AStatementKeepsTheRulesOfTheRequestThatRunsIt) {
  const std::string server = "SELECT COUNT(*) FROM QZ_SESION";
  const std::string change = "UPDATE GN_EMPRE SET NOM_EMPR = 'Otro' WHERE COD_EMPR = 1";
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(db_->Query(server).rows.size(), 1u);
    db_->SetClientMode(true);
    EXPECT_THROW(db_->Query(server), DatabaseError);
    EXPECT_THROW(db_->Query(change), DatabaseError);  // a change is no query for a client
    EXPECT_THROW(db_->Execute("DELETE FROM QZ_SESION"), DatabaseError);
    EXPECT_EQ(db_->Query("SELECT NOM_EMPR FROM GN_EMPRE").rows.size(), 1u);
    db_->SetClientMode(false);
    EXPECT_EQ(db_->Execute("DELETE FROM QZ_SESION"), 0);
  }
}

TEST_F(SqliteDatabaseTest, ReusedStatementsBindFreshValuesAndSurviveEviction) {
  const std::string sql = "SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?";
  EXPECT_EQ(db_->Query(sql, {Variant(1)}).rows.size(), 1u);
  EXPECT_TRUE(db_->Query(sql, {Variant(2)}).rows.empty());
  EXPECT_THROW(db_->Query(sql, {}), DatabaseError);  // a missing value is not the last one
  for (int i = 0; i < 1100; ++i)
    EXPECT_EQ(db_->Query("SELECT " + std::to_string(i)).rows[0][0].AsInteger(), i);
  EXPECT_EQ(db_->Query(sql, {Variant(1)}).rows[0][0].AsString(), "Uno");
  // A statement refused before it runs holds no lock: another connection can still write.
  db_->Execute(
      "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, EMP_DEFA) VALUES (2, 'B', 'Dos', 'N')");
  EXPECT_THROW(db_->Query("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = ? AND ?", {Variant(1)}),
               DatabaseError);
  std::unique_ptr<Database> other = OpenDatabase(path_);
  EXPECT_EQ(other->Execute("DELETE FROM GN_EMPRE WHERE COD_EMPR = 2"), 1);
}

// The panel lists its permitted items with a join on trimmed codes; the planner must reach each
// item's permissions through the index, whatever the table holds, instead of pairing every row.
TEST_F(SqliteDatabaseTest, PermittedItemsAreJoinedThroughTheTrimmedCodeIndex) {
  const std::string join =
      "FROM IG_VARIA A, IG_PINDM B WHERE A.COD_EMPR = B.COD_EMPR "
      "AND RTRIM(A.COD_VARI) = RTRIM(B.COD_VAIN) AND upper(B.COD_USUA) = upper('ANA') "
      "AND upper(B.TIP_PERM) = upper('V') AND A.COD_EMPR = 1 AND upper(A.VAR_MENU) = upper('S')";
  std::string plan;
  for (const auto& row : db_->Query("EXPLAIN QUERY PLAN SELECT A.COD_VARI " + join).rows)
    plan += row.back().AsString() + "\n";
  EXPECT_NE(plan.find("IX_IG_PINDM_VAIN"), std::string::npos) << plan;
  db_->Execute("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, VAR_MENU) VALUES (1, 'VENTAS', 'S')");
  db_->Execute(
      "INSERT INTO IG_PINDM (COD_EMPR, COD_VAIN, COD_USUA, TIP_PERM) VALUES (1, 'VENTAS ', 'ana', 'V')");
  EXPECT_EQ(db_->Query("SELECT A.COD_VARI " + join).rows.size(), 1u);
}

}  // namespace
}  // namespace quorix
