/*
 * Reduces data types to the letters the dialog decides by, with dates and date-times sharing "D",
 * and collects the rows' columns in row order.
 */
#include "components/qbe/qbe_field.h"

namespace quorix {

std::string QbeFieldLetter(FieldType type) {
  switch (type) {
    case FieldType::String: return "S";
    case FieldType::Date:
    case FieldType::DateTime: return "D";
    case FieldType::Memo: return "M";
    // Also takes any type added later.
    default: return "I";
  }
}

std::vector<std::string> QbeColumns(const std::vector<TArCampos>& rows) {
  std::vector<std::string> columns;
  columns.reserve(rows.size());
  for (const TArCampos& r : rows) columns.push_back(r.lStNombCampo);
  return columns;
}

}  // namespace quorix
