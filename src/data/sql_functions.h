#pragma once
// The SQL functions a statement of a client may call: functions that SQLite and PostgreSQL both
// have and that mean the same on both. A user's condition (query by example, saved filters,
// group operations) calls only the first list; the statements of the system's own windows,
// engine and reports also the aggregates and the row numbering of the second. The application
// server refuses a client statement that calls anything else.

#include <algorithm>
#include <iterator>
#include <string_view>

namespace quorix::sqlfunctions {

inline constexpr const char* kCondition[] = {"UPPER", "LOWER",  "TRIM",     "LTRIM",
                                             "RTRIM", "LENGTH", "SUBSTR",   "REPLACE",
                                             "ABS",   "ROUND",  "COALESCE", "NULLIF"};
inline constexpr const char* kStatement[] = {"COUNT", "SUM", "MIN", "MAX", "AVG", "ROW_NUMBER"};

// `upper` is the name in upper case.
inline bool IsConditionFunction(std::string_view upper) {
  return std::any_of(std::begin(kCondition), std::end(kCondition),
                     [&](const char* name) { return upper == name; });
}
inline bool IsClientFunction(std::string_view upper) {
  return IsConditionFunction(upper) || std::any_of(std::begin(kStatement), std::end(kStatement),
                                                   [&](const char* name) { return upper == name; });
}

}  // namespace quorix::sqlfunctions
