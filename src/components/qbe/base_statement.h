#pragma once
// What the query-by-example button reads from the statement a dataset had when the button was
// first used: the FROM part, the main table and its alias, whether it already reads the
// employee tables, and the select-list columns of a statement over several tables.

#include <string>
#include <vector>

namespace quorix {

struct BaseStatement {
  std::string FSQLOrig;                    // the statement as captured
  std::string fromPart;                    // from "FROM" to the end, cut before "WHERE"
  std::string mainTable;                   // the first word after FROM
  std::string GStTabEmpr;                  // the alias, else the main table
  bool FExJoin = false;                    // the FROM part lists several tables
  bool FExAlias = false;                   // the main table has an alias
  bool FBoNmContr = false;                 // the FROM part names NM_CONTR
  bool FBoBiEmple = false;                 // the FROM part names BI_EMPLE
  bool hasWhere = false;                   // the statement has a WHERE clause
  std::string whereClause;                 // the text after its "WHERE"
  std::vector<std::string> selectColumns;  // with FExJoin: the last word of each select item
};

// Reads the statement. Keywords are found as whole words, without regard to case.
BaseStatement AnalyseBaseStatement(const std::string& sql);

// Byte offset of the first whole-word, case-insensitive occurrence of `word` at or after
// `from`, outside quoted literals; npos when there is none.
size_t FindSqlWord(const std::string& sql, const std::string& word, size_t from = 0);

}  // namespace quorix
