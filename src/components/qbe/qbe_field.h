#pragma once
// One field as the query-by-example dialog offers it, and the letter of its data type.

#include <string>
#include <vector>

#include "data/field_type.h"

namespace quorix {

struct TArCampos {
  std::string lStNombCampo;  // the column as conditions use it: plain, alias-qualified or the
                             // select-list expression
  std::string lStDescCampo;  // the field's display label
  std::string lStTipoCampo;  // "S" string, "D" date, "M" memo, "I" any other
  std::string lStValoCampo;  // the condition last written for the field
};

// "S", "D", "M" or "I" for the field's data type.
std::string QbeFieldLetter(FieldType type);

// The column names of the rows, for the condition reader.
std::vector<std::string> QbeColumns(const std::vector<TArCampos>& rows);

}  // namespace quorix
