#include "framework/ancestor/ancestor_services.h"

namespace quorix {

Variant ValOfVarArray(const Variant& Value, int ValIndex, const Variant& DefaultValue) {
  Variant result = DefaultValue.IsEmptyOrNull() ? Variant::Null() : DefaultValue;
  if (Value.IsArray()) {
    const VariantArray& a = Value.AsArray();
    if (ValIndex >= a.LowBound() && ValIndex <= a.HighBound() && !a[ValIndex].IsEmptyOrNull())
      result = a[ValIndex];
  }
  return result;
}

std::string CopyFromTo(const std::string& S, const std::string& A, const std::string& B,
                       bool IncludeAB) {
  // Byte offsets of UTF-8 text: a marker found in valid text starts and ends on characters, so
  // the cut is the same as one counted in characters.
  const bool fromStart = A == "[BOF]";
  const bool toEnd = B == "[EOF]";
  const std::string a = fromStart ? std::string() : A;
  const std::string b = toEnd ? std::string() : B;
  const size_t start = fromStart ? 0 : S.find(a);
  const size_t end = toEnd ? S.size() : S.find(b);
  if (start == std::string::npos || end == std::string::npos) return {};
  if (IncludeAB) {
    const size_t stop = end + b.size();
    return stop > start ? S.substr(start, stop - start) : std::string();
  }
  const size_t first = start + a.size();
  return end > first ? S.substr(first, end - first) : std::string();
}

int CenteredOffset(int parentExtent, int extent) { return parentExtent / 2 - extent / 2; }

}  // namespace quorix
