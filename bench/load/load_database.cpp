#include "load_database.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/date_time.h"
#include "server/migrations.h"
#include "server/user_admin.h"

namespace quorix::load {

bool LoadDatabase::PostgresAvailable() {
  const char* base = std::getenv("QUORIX_TEST_PG");
  return base && *base;
}

LoadDatabase::LoadDatabase(Engine engine) : engine_(engine) {
  home_ = std::filesystem::temp_directory_path() /
          ("quorix-load-" + std::to_string(getpid()) + "-" +
           std::to_string(reinterpret_cast<uintptr_t>(this) & 0xffff));
  std::filesystem::create_directories(home_);
  if (engine == Engine::PostgreSQL) {
    if (!PostgresAvailable()) throw std::runtime_error("QUORIX_TEST_PG is not set");
    const std::string base = std::getenv("QUORIX_TEST_PG");
    pgDatabase_ = "qz_load_" + std::to_string(getpid()) + "_" +
                  std::to_string(reinterpret_cast<uintptr_t>(this) & 0xffff);
    OpenDatabase(base)->ExecuteScript("CREATE DATABASE " + pgDatabase_);
    target_ = base + " dbname=" + pgDatabase_;
  } else {
    target_ = home_ + "/load.sqlite";
  }
  std::unique_ptr<Database> db = Open();
  Migrate(*db);
  const Variant now(EncodeDate(2024, 12, 15));
  db->Begin(TxMode::ReadWrite);
  db->Execute(
      "INSERT INTO GN_EMPRE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, INI_EMPR, NOM_EMPR, "
      "NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES ('QZADMIN', ?, 'A', 1, 'L', 'Load', 1, 57, 'S')",
      {now});
  db->Execute("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, VAR_MENU) VALUES (1, 'LOAD', 'N')");
  for (int i = 0; i < kHistoryRows; ++i) {
    const double end = EncodeDate(2016, 1, 31).Value() + 30.0 * i;
    db->Execute("INSERT INTO IG_HVARI (COD_EMPR, COD_VARI, FEC_INIC, FEC_FINA, VAL_VARI, ACT_USUA, "
                "ACT_HORA, ACT_ESTA, RMT_NIVE, MET_MINI, MET_SATI) VALUES (1, 'LOAD', ?, ?, ?, "
                "'QZADMIN', ?, 'A', 0, 10, 20)",
                {Variant(TDateTime(end - 29)), Variant(TDateTime(end)), Variant(i * 1.25), now});
  }
  db->Commit();
  AddUser(*db, kUser, "Load", kPassword, HashCost::Minimal);
  GrantCompany(*db, kUser, 1, "D", "SSSSSSSSS");
}

LoadDatabase::~LoadDatabase() {
  try {
    if (!pgDatabase_.empty()) {
      // FORCE ends sessions still connected, which would otherwise block the drop. Errors are
      // swallowed because a destructor must not throw.
      OpenDatabase(std::getenv("QUORIX_TEST_PG"))
          ->ExecuteScript("DROP DATABASE IF EXISTS " + pgDatabase_ + " WITH (FORCE)");
    }
  } catch (...) {
  }
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

std::string LoadDatabase::IntegrityCheck() const {
  std::unique_ptr<Database> db = Open();
  if (engine_ == Engine::SQLite) {
    const QueryResult r = db->Query("PRAGMA integrity_check");
    std::string out;
    // SQLite answers with the single row "ok" or one row per problem, joined here by "; ".
    for (const auto& row : r.rows) out += (out.empty() ? "" : "; ") + VarToStr(row[0]);
    return out;
  }
  db->ExecuteScript("CREATE EXTENSION IF NOT EXISTS amcheck");
  const QueryResult r =
      db->Query("SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_am a ON a.oid = c.relam "
                "WHERE n.nspname = 'public' AND a.amname = 'btree'");
  for (const auto& row : r.rows) {
    // bt_index_check reports damage as an SQL error, not as a row, so its result is not read.
    db->Query("SELECT bt_index_check('" + VarToStr(row[0]) + "'::regclass, true)");
  }
  return "ok";
}

}  // namespace quorix::load
