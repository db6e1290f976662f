#pragma once
// What a report reads its data from: the rows of a named source, read by row without moving any
// cursor.

#include <string>

#include "platform/variant.h"

namespace quorix {

class IReportSource {
 public:
  virtual ~IReportSource() = default;
  virtual int RowCount() const = 0;
  // The index of a field (case-insensitive), or -1 when the source has none of that name.
  virtual int FieldIndex(const std::string& field) const = 0;
  // A row's value of the field as a user sees it, and as it is stored.
  virtual std::string Text(int row, int field) const = 0;
  virtual Variant Value(int row, int field) const = 0;
};

}  // namespace quorix
