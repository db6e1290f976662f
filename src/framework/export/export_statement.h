#pragma once
// How an export rewrites statements: a detail dataset takes the main statement's condition and
// order; a form's own export statement takes the condition and order of the dataset it stands
// for, first with "AND 1=0" to learn the structure, then for the rows.

#include <string>

namespace quorix {

class TParams;

// The condition part of a statement (from "WHERE" up to "ORDER BY", or to the end) and its order
// part (from "ORDER BY" to the end), as they stand; empty when missing. Keywords are whole words
// found without regard to case and outside quoted literals.
struct StatementParts {
  std::string condition;
  std::string order;
};
StatementParts SplitStatement(const std::string& sql);

// The statement a detail dataset is exported with: its initial statement, then on new lines the
// main statement's condition (its first "WHERE" turned into "AND" when the detail statement has
// a condition of its own) and the main statement's order.
std::string DetailExportStatement(const std::string& detailSql, const std::string& mainSql);

// Every param of `to` whose name (without regard to case) is also a param of `from` takes that
// param's data type and value.
void CopyParamsByName(const TParams& from, TParams& to);

// The params of `to` take the data types and values of the params of `from` at the same
// positions (as far as both go); date-time values stay date-times.
void CopyParamsByPosition(const TParams& from, TParams& to);

// The export statement with the dataset statement's condition and order, reading no row:
// export + " " + condition + CR LF + " AND 1=0 " + order (" WHERE 1=0 " without a condition).
std::string ExportTestStatement(const std::string& exportSql, const std::string& datasetSql);

// The export statement with the dataset statement's condition (every "AND 1=0" taken out) and
// order: the rows to export.
std::string ExportRowsStatement(const std::string& exportSql, const std::string& datasetSql);

}  // namespace quorix
