#pragma once
// The condition text of a use of query by example (AsignarSQL): every row's condition in turn,
// joined by " and ", then " order by " and the sort list. Every condition a user wrote passes
// the condition reader first; nothing reaches the text that the reader refused.

#include <string>
#include <vector>

#include "components/qbe/condition_reader.h"
#include "components/qbe/qbe_field.h"

namespace quorix {

struct QbeSqlOptions {
  // The conditions open the WHERE clause themselves (" where  " before the first instead of
  // " and ").
  bool opensWhere = false;
  // The dialog's date format: the placeholder of empty date rows, and how dates are typed.
  std::string dateFormat = "yyyy/mm/dd";
  // Written before every column that has no "." of its own ("E." or empty).
  std::string tablePrefix;
};

// True when the row's condition is blank or only the date placeholder.
bool IsEmptyCondition(const TArCampos& row, const std::string& dateFormat);

// Builds the text from the rows' conditions (lStValoCampo, kept as they are) and the sort
// entries ("COD_VARI - ASC"). Throws ConditionError naming the row's description when a
// condition or a sort entry is not an accepted one.
std::string AsignarSQL(const std::vector<TArCampos>& rows, const std::vector<std::string>& sortList,
                       const QbeSqlOptions& options);

// A sort entry for the column: "COD_VARI - ASC" or "COD_VARI - DESC".
std::string SortEntry(const std::string& column, bool descending);
// The column and direction of an entry; false when it is not one.
bool ReadSortEntry(const std::string& entry, std::string& column, bool& descending);

}  // namespace quorix
