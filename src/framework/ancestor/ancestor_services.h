#pragma once
// The small value services every client form has: one element of a variant array with a default,
// the text between two markers, and the position that centres a control in its parent.

#include <string>

#include "platform/variant.h"

namespace quorix {

// Element `ValIndex` of the array `Value` when there is one and it is neither Empty nor Null;
// otherwise `DefaultValue` when that is neither Empty nor Null; otherwise Null.
Variant ValOfVarArray(const Variant& Value, int ValIndex,
                      const Variant& DefaultValue = Variant::Null());

// The text of `S` between the first `A` and the first `B` (markers included with `IncludeAB`).
// "[BOF]" as `A` stands for the start of the text, "[EOF]" as `B` for its end. When a marker does
// not occur, or `B` stands before the end of `A`, the result is empty.
std::string CopyFromTo(const std::string& S, const std::string& A, const std::string& B,
                       bool IncludeAB);

// The offset that centres an extent in its parent's: parent div 2 - extent div 2 (rounding
// towards zero).
int CenteredOffset(int parentExtent, int extent);

}  // namespace quorix
