/*
 * Cuts a dataset statement into its condition and order and joins these to another statement, by
 * searching the text rather than parsing the SQL. SplitStatement feeds the three builders: for
 * detail datasets, for the structure query and for the rows query. The param copies go with them,
 * since a condition carried over brings its params along.
 */
#include "framework/export/export_statement.h"

#include <cctype>

#include "components/qbe/base_statement.h"
#include "data/params.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Byte offset of the first "ORDER BY" (blanks of any kind between the words) at or after `from`.
size_t FindOrderBy(const std::string& sql, size_t from = 0) {
  for (size_t at = FindSqlWord(sql, "ORDER", from); at != std::string::npos;
       at = FindSqlWord(sql, "ORDER", at + 5)) {
    size_t next = at + 5;
    while (next < sql.size() && std::isspace(static_cast<unsigned char>(sql[next]))) ++next;
    // A match needs at least one blank after "ORDER" and then "BY" right there; otherwise the
    // search goes on behind this word.
    if (next > at + 5 && FindSqlWord(sql, "BY", next) == next) return at;
  }
  return std::string::npos;
}

std::string WithoutAnd10(std::string text) {
  static const std::string kAnd10 = "AND 1=0";
  // The search resumes at the cut, so repeated marks go too; the blanks left at the end are
  // trimmed by ExportRowsStatement.
  for (size_t at = FindText(text, kAnd10); at != std::string::npos; at = FindText(text, kAnd10, at))
    text.erase(at, kAnd10.size());
  return text;
}

}  // namespace

StatementParts SplitStatement(const std::string& sql) {
  StatementParts parts;
  const size_t order = FindOrderBy(sql);
  if (order != std::string::npos) parts.order = sql.substr(order);
  const size_t where = FindSqlWord(sql, "WHERE");
  // A "WHERE" that comes after the order is not taken as a condition.
  if (where != std::string::npos && (order == std::string::npos || where < order))
    parts.condition =
        sql.substr(where, order == std::string::npos ? std::string::npos : order - where);
  return parts;
}

std::string DetailExportStatement(const std::string& detailSql, const std::string& mainSql) {
  StatementParts main = SplitStatement(mainSql);
  if (!main.condition.empty() && FindSqlWord(detailSql, "WHERE") != std::string::npos) {
    const size_t where = FindSqlWord(main.condition, "WHERE");
    main.condition.replace(where, 5, "AND");
  }
  std::string statement = detailSql;
  for (const std::string* line : {&main.condition, &main.order})
    if (!line->empty()) statement += "\n" + *line;
  return statement;
}

void CopyParamsByName(const TParams& from, TParams& to) {
  for (int i = 0; i < to.Count(); ++i) {
    const TParam* source = from.FindParam(to[i].Name());
    if (!source) continue;
    to[i].SetDataType(source->DataType());
    to[i].SetValue(source->Value());
  }
}

void CopyParamsByPosition(const TParams& from, TParams& to) {
  for (int i = 0; i < from.Count() && i < to.Count(); ++i) {
    const TParam& source = from[i];
    // The test is on the value's own type, not the param's declared one, so a date-time held under
    // another data type still arrives as a date-time.
    if (source.Value().Type() == VarType::DateTime) {
      to[i].SetAsDateTime(source.Value().AsDateTime());
      continue;
    }
    to[i].SetDataType(source.DataType());
    to[i].SetValue(source.Value());
  }
}

std::string ExportTestStatement(const std::string& exportSql, const std::string& datasetSql) {
  const StatementParts parts = SplitStatement(datasetSql);
  const std::string condition = Trim(parts.condition);
  if (condition.empty()) return exportSql + " WHERE 1=0 " + Trim(parts.order);
  // The added test has to stand before the order: "WHERE A=1 ORDER BY B" becomes "WHERE A=1", CR
  // LF, " AND 1=0 ORDER BY B".
  return exportSql + " " + condition + "\r\n" + " AND 1=0 " + Trim(parts.order);
}

std::string ExportRowsStatement(const std::string& exportSql, const std::string& datasetSql) {
  const StatementParts parts = SplitStatement(datasetSql);
  std::string statement = exportSql;
  for (const std::string& part : {Trim(WithoutAnd10(Trim(parts.condition))), Trim(parts.order)})
    if (!part.empty()) statement += " " + part;
  return statement;
}

}  // namespace quorix
