#pragma once
// FilterExpression: the client-side filter of a dataset ("COD_EMPR <> 0 AND NOT (NOM IS NULL)"),
// parsed once and evaluated per record.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/variant.h"

namespace quorix {

class FilterExpression {
 public:
  struct Node;
  // Parses the filter text. Operands are field names (bare, or in [brackets] or "double
  // quotes"), numbers, 'quoted texts' (a doubled quote is a quote), TRUE, FALSE and NULL.
  // Throws DatabaseError with the position for a malformed text.
  static std::shared_ptr<const FilterExpression> Parse(const std::string& text);
  ~FilterExpression();

  // The field names the expression reads, as written.
  const std::vector<std::string>& FieldNames() const { return fieldNames_; }

  // Evaluates for one record. `field` gives a field's value and its kind of value (used to read
  // a quoted literal as a date when the field is one). A comparison with Null is false; with
  // `partialCompare` a literal ending in '*' compared by = or <> matches texts by prefix.
  bool Evaluate(const std::function<Variant(const std::string&)>& field, bool caseInsensitive,
                bool partialCompare) const;

 private:
  FilterExpression() = default;
  std::unique_ptr<Node> root_;
  std::vector<std::string> fieldNames_;
};

}  // namespace quorix
