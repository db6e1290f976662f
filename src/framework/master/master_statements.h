#pragma once
// The statements a maintenance window sends besides its main one, and the pieces it adds to the
// main statement: the main table's alias, the company condition and the conditions of a launch.

#include <string>
#include <vector>

#include "platform/variant.h"

namespace quorix {

// The variable codes of the program (parameter P_COD_PROG: the program name, trimmed, upper case).
inline constexpr const char* kProgramVariablesSql =
    " SELECT COD_VARI FROM GN_DVARF \r\n WHERE UPPER(LTRIM(RTRIM(COD_PROG))) = :P_COD_PROG ";
// The companies of a user (the component CdsGnUempr).
inline constexpr const char* kUserCompaniesSql =
    "select * from gn_uempr where cod_usua = :P_COD_USUA";
// The program's row, for its help file.
inline constexpr const char* kProgramHelpSql =
    " select * from gn_progr  where upper (cod_prog) = upper(:P_COD_PROG) ";
// The saved reports, graphs, Word merges and rules of a window (parameter: the program name).
inline constexpr const char* kReportsSql =
    " SELECT * FROM GN_DREPO  WHERE UPPER(FOR_DREP) = UPPER(:P_FOR_DREP) ";
inline constexpr const char* kGraphsSql = " SELECT * FROM GN_DGRAF  WHERE FOR_DGRA = :P_FOR_DGRA ";
inline constexpr const char* kWordMergesSql =
    " SELECT * FROM GN_CWORD  WHERE FOR_CWOR = :P_FOR_CWOR ";
inline constexpr const char* kRuleCountSql =
    " SELECT COUNT(*) AS CONTEO FROM GN_REGLA  WHERE FOR_REGL = :P_FOR_REGL ";
inline constexpr const char* kRulesSql = " SELECT * FROM GN_REGLA  WHERE FOR_REGL = :P_FOR_REGL ";

// The alias the FROM clause of `statement` gives `table`: the text between FROM and WHERE (upper
// case, trimmed) split at commas; the first item that holds the table name and a blank gives the
// trimmed text from that blank to its end. Empty when there is none.
std::string MainTableAlias(const std::string& statement, const std::string& table);

// " AND " (when the statement has a WHERE clause already, `hasWhere`) or " WHERE ", the alias and
// a dot when there is an alias, "COD_EMPR = " and the company code.
std::string CompanyCondition(bool hasWhere, const std::string& alias, int company);

// One pair of a launch condition: `column = value`, the column compared in upper case when the
// host wrote "UPPER(" around it.
struct LaunchPair {
  std::string column;  // upper case, without "UPPER", parentheses and the blanks around it
  std::string
      value;  // the text between its quotes, or without "UPPER", parentheses and outer blanks
  bool upper = false;
  bool quoted = false;  // the value stood in single quotes
  friend bool operator==(const LaunchPair&, const LaunchPair&) = default;
};

// The pairs of a launch condition (pairs joined by the word AND outside quotes, starting with
// "AND"). Empty for an
// empty text. Throws Error("Condición de lanzamiento inválida: <piece>") for a piece that is not a
// column name, "=" and a value: the host's text never becomes part of a statement itself.
std::vector<LaunchPair> LaunchPairs(const std::string& condition);

// The conditions of a positioned load: one " AND [UPPER(]alias.COLUMN[)] = [UPPER(]:P_LAUNCH_n[)]"
// per pair, n from 1; `values` receives the parameter values in order (texts).
std::string LaunchConditions(const std::vector<LaunchPair>& pairs, const std::string& alias,
                             std::vector<Variant>& values);
// The name of the parameter of pair n (1-based).
std::string LaunchParam(size_t n);

}  // namespace quorix
