/*
 * Gives field values one ordering, used wherever two Variants must be compared. CompareValues
 * tries the cases from narrow to general: plain texts, nulls, numbers, a number against a text,
 * blobs, arrays, and at last both sides as text. FoldCase prepares the texts when case is to be
 * ignored.
 */
#include "data/value_compare.h"

#include <cstring>

namespace quorix {

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00C0..U+00DE (except U+00D7) are the capitals of U+00E0..U+00FE.
      const unsigned char n = static_cast<unsigned char>(out[i + 1]);
      // É is C3 89 and becomes C3 A9, é; 0x97 is the multiplication sign, which has no lower case.
      if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    }
  }
  return out;
}

bool IsScalar(const Variant& v) {
  return v.IsNumeric() || v.Type() == VarType::DateTime || v.Type() == VarType::Boolean;
}

namespace {

int Sign(long double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

int CompareValues(const Variant& a, const Variant& b, bool caseInsensitive) {
  if (!caseInsensitive) {
    const auto x = a.IfText();
    const auto y = b.IfText();
    if (x && y) {
      const int c = x->compare(*y);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
  const bool an = a.IsEmptyOrNull(), bn = b.IsEmptyOrNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (IsScalar(a) && IsScalar(b)) {
    if (a.Type() == VarType::Int64 && b.Type() == VarType::Int64) {
      const int64_t x = a.AsInt64(), y = b.AsInt64();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    return Sign(a.AsExtended() - b.AsExtended());
  }
  if (IsScalar(a) != IsScalar(b)) {
    long double x = 0, y = 0;
    const Variant& text = IsScalar(a) ? b : a;
    // The parsed number lands on the text's own side, x or y, so the sign of `x - y` keeps the
    // order of the arguments. A text that is no number falls through to the text comparison below.
    if (text.Type() == VarType::Text && TryStrToFloat(text.AsString(), IsScalar(a) ? y : x)) {
      if (IsScalar(a))
        x = a.AsExtended();
      else
        y = b.AsExtended();
      return Sign(x - y);
    }
  }
  if (a.Type() == VarType::Blob && b.Type() == VarType::Blob) {
    const auto& x = a.AsBlob().bytes;
    const auto& y = b.AsBlob().bytes;
    return x < y ? -1 : (x == y ? 0 : 1);
  }
  // Arrays have no order here: unequal ones give 1 whichever comes first.
  if (a.IsArray() || b.IsArray()) return a == b ? 0 : 1;
  std::string x = a.AsString(), y = b.AsString();
  if (caseInsensitive) x = FoldCase(x), y = FoldCase(y);
  const int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace quorix
