#pragma once
// The statements the filters of a maintenance window build from the base statement (the main
// statement as it stood after the last company change): the saved filters of the window's
// ".qqb" files and the audit-date filter. Every filter starts from the base, so filters replace
// each other instead of piling up. The company always comes from the session, never from a file.

#include <string>
#include <vector>

#include "components/qbe/saved_queries.h"
#include "data/field_type.h"
#include "data/params.h"

namespace quorix {

// Where a filter's conditions go: `statement` is the base cut before its WHERE clause, or just
// before its company condition when the WHERE clause starts with it (`extendsWhere`: the new
// conditions then follow the base's own "WHERE").
struct FilterBase {
  std::string statement;
  bool extendsWhere = false;
};

// The base for filters. A company condition written "COD_EMPR = 1", "COD_EMPR=1" or with the
// alias ("A.COD_EMPR = 1") of the current company counts.
FilterBase FilterBaseStatement(const std::string& base, const std::string& alias, int company);

// The alias followed by "." (empty without an alias).
std::string AliasDot(const std::string& alias);

// A field of the main dataset, as a saved filter's key names it.
struct FilterField {
  std::string name;
  FieldType type = FieldType::Unknown;
};

// An entry of a saved filter the condition reader refused.
struct RefusedFilterEntry {
  std::string section;  // "SQL" or "ORDER"
  std::string key;
  std::string reason;
};

// The conditions and the order a saved filter gives.
struct SavedFilter {
  std::vector<std::string> conditions;  // each in parentheses, as written
  std::string order;                    // "ORDER BY ..." or empty
  std::vector<RefusedFilterEntry> refused;
};

// Reads the entries of a saved filter: each "SQL" entry (key = column, value = condition) becomes
// one condition by the rules of the saved filters, after the condition reader has accepted it
// over `fields` (qualified or not by `alias`); an entry whose value is the date placeholder (or
// holds "yyyy", "/yy", "yy/") is skipped. An entry of a date column reads as the query's date
// row does (DateConditionAfterColumn), with the dates typed in `dateFormat`.
SavedFilter ReadSavedFilter(const SavedQuery& query, const std::vector<FilterField>& fields,
                            const std::string& alias, const std::string& dateFormat);

// base + " " + conditions + " " + order: the company condition of the session first, then the
// filter's conditions joined with " and ".
std::string SavedFilterStatement(const FilterBase& base, const SavedFilter& filter,
                                 const std::string& alias, int company);

// The audit-date filter's parameters.
inline constexpr const char* kAuditCompanyParam = "P_COD_EMPR";
inline constexpr const char* kAuditStartParam = "PDT_ACT_HORA_INIC";
inline constexpr const char* kAuditEndParam = "PDT_ACT_HORA_FINA";

// base + " " + the company and ACT_HORA range conditions + " " + "ORDER BY [alias.]ACT_HORA".
std::string AuditDateStatement(const FilterBase& base, const std::string& alias);

// The values of a dataset's params, by name and type, to be given back after its statement
// changed.
std::vector<ParamValue> SaveParams(const TParams& params);
// Gives every saved value whose param still exists back to it.
void RestoreParams(TParams& params, const std::vector<ParamValue>& saved);

}  // namespace quorix
