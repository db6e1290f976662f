#pragma once
// The rules the database holds client rows to, whatever statement a client sends: the rows of a
// company table belong to the session's companies, a private note and its files to their author,
// and a new note or log row is written in the name of the session's user. Each rule is one SQL
// condition on a row named by a prefix ("NEW.", "OLD." or the table's name and a dot), read alike
// by the SQLite client connection's views and triggers and by the PostgreSQL row policies;
// quorix_company(code) and quorix_user() are the session's companies and user on both engines.

#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// A condition a row of `table` meets when the session's user may see and change it, and the
// message that refuses a row written against it.
struct RowRule {
  std::string condition;
  std::string refusal;
};
// The rules of `table`, all of which a row keeps; none when every row may be. A company table's
// first rule is that of the session's companies.
std::vector<RowRule> VisibleRowRules(std::string_view table, const std::string& row);
// All the rules of `table` as one condition (empty when it has none).
std::string VisibleRowCondition(std::string_view table, const std::string& row);

// True for the tables VisibleRowRules guards: a client reads them only through that rule.
bool IsRowGuardedTable(std::string_view table);
// The guarded tables, client tables in catalog order.
std::vector<std::string> RowGuardedTableNames();

// The column that names who wrote a row of `table` (a new row names the session's user; no one
// changes it), or empty when the table has none.
std::string AuthorColumn(std::string_view table);
// The condition that a row of `table` is written in the session's user's name, and its refusal;
// empty when the table has no author column.
RowRule AuthorRule(std::string_view table, const std::string& row);

}  // namespace quorix
