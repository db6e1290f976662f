#pragma once
// Comparison of field values shared by Locate and the client-side filter.

#include <string>
#include <string_view>

#include "platform/variant.h"

namespace quorix {

// Lower-cases ASCII letters and the accented capitals of Latin-1 (UTF-8 text).
std::string FoldCase(std::string_view text);

// True for a number, a date or a Boolean: a value that compares by its number.
bool IsScalar(const Variant& v);

// -1, 0 or 1. Numbers, dates and Booleans compare by value; texts byte by byte (after FoldCase
// when `caseInsensitive`); a text against a number compares as numbers when the text is one.
// Null sorts before everything; two Nulls are equal.
int CompareValues(const Variant& a, const Variant& b, bool caseInsensitive);

}  // namespace quorix
