// The one binder of values to SQLite statements, shared by the local database and the
// application server: what each kind of value becomes, in the date form each database keeps.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "data/sqlite_values.h"
#include "platform/error.h"

namespace quorix {
namespace {

// "typeof|value" of one bound parameter, read back by SQLite itself.
std::string Bound(const Variant& value, sqlite::DateTimeText dateText = FormatIso) {
  sqlite3* raw = nullptr;
  sqlite3_open(":memory:", &raw);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  const sqlite::Statement st(sqlite::Prepare(db.get(), "SELECT typeof(?1) || '|' || quote(?1)"));
  sqlite::Bind(st.get(), 1, value, dateText);
  EXPECT_EQ(sqlite3_step(st.get()), SQLITE_ROW);
  return reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
}

std::string ServerDate(TDateTime d) { return "server:" + FormatIso(d); }

TEST(SqliteBinder, BindsEveryKindOfValue) {
  EXPECT_EQ(Bound(Variant()), "null|NULL");
  EXPECT_EQ(Bound(Variant::Null()), "null|NULL");
  EXPECT_EQ(Bound(Variant(true)), "integer|1");
  EXPECT_EQ(Bound(Variant(int64_t{1} << 40)), "integer|1099511627776");
  EXPECT_EQ(Bound(Variant(2.5)), "real|2.5");
  EXPECT_EQ(Bound(Variant(std::string("O'Brien"))), "text|'O''Brien'");
  EXPECT_EQ(Bound(Variant(Blob{{0x01, 0xFF}})), "blob|X'01FF'");
}

TEST(SqliteBinder, WritesDatesInTheFormOfItsDatabaseAndRefusesArrays) {
  const Variant date(EncodeDateTime(2024, 5, 1, 8, 30, 0, 0));
  EXPECT_EQ(Bound(date), "text|'2024-05-01T08:30:00'");
  EXPECT_EQ(Bound(date, ServerDate), "text|'server:2024-05-01T08:30:00'");
  EXPECT_THROW(Bound(VarArrayOf({Variant(1)})), DatabaseError);
}

}  // namespace
}  // namespace quorix
