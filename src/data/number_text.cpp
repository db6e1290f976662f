/*
 * Turns typed text into numbers or field values, and numbers back into editable text, under the
 * caller's separators. FieldValueOfText picks the path by field type, lets ReadNumberText judge
 * the syntax, and then applies the integer limits itself. ReadNumberText reports bad text as
 * nullopt, and FieldValueOfText turns that into a ConvertError naming the field.
 */
#include "data/number_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "data/field.h"
#include "platform/error.h"
#include "platform/format_float.h"
#include "platform/text.h"

namespace quorix {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The range of an integer field's type.
std::pair<long double, long double> Range(FieldType t) {
  switch (t) {
    case FieldType::SmallInt:
      return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    case FieldType::Integer:
      return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // Types other than the two above get the 64-bit limits.
    default:
      return {static_cast<long double>(std::numeric_limits<int64_t>::min()),
              static_cast<long double>(std::numeric_limits<int64_t>::max())};
  }
}

}  // namespace

std::optional<long double> ReadNumberText(std::string_view text, const FormatSettings& settings) {
  const std::string t = Trim(std::string(text));
  size_t i = 0;
  std::string plain;  // the number as the C library reads it
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) plain += t[i++];
  // The integer part: digits, grouped by three after the first group when separators are used.
  size_t group = 0, groups = 0;
  bool grouped = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      plain += t[i];
      ++group;
    } else if (t[i] == settings.thousand_separator && t[i] != settings.decimal_separator) {
      // A separator must follow one to three digits in the first group and exactly three in later
      // ones, so "1234.567" fails at the dot when the dot groups thousands.
      if (group == 0 || (groups > 0 && group != 3) || group > 3) return std::nullopt;
      grouped = true;
      ++groups;
      group = 0;
    } else {
      break;
    }
  }
  // The last group has no separator after it to trigger the check above. With a grouping comma,
  // "8,5" ends here with group = 1 and is refused.
  if (grouped && group != 3) return std::nullopt;
  const bool integerDigits = groups > 0 || group > 0;
  bool fractionDigits = false;
  if (i < t.size() && t[i] == settings.decimal_separator) {
    plain += '.';
    for (++i; i < t.size() && IsDigit(t[i]); ++i) plain += t[i], fractionDigits = true;
  }
  // Leftover characters refuse the text, as does a lone sign or separator; digits on one side of
  // the decimal separator are enough, so "5," and ",5" pass when the comma marks decimals.
  if (i != t.size() || (!integerDigits && !fractionDigits)) return std::nullopt;
  return std::strtold(plain.c_str(), nullptr);
}

std::string NumberEditText(long double value, const FormatSettings& settings) {
  std::string text = FormatFloat("", value);
  // Where the dot groups thousands, an unchanged "1.234" would be read back by ReadNumberText as
  // 1234.
  for (char& c : text)
    if (c == '.') c = settings.decimal_separator;
  return text;
}

Variant FieldValueOfText(const TField& field, const std::string& text,
                         const FormatSettings& settings) {
  const bool isText = field.DataType() == FieldType::String || field.DataType() == FieldType::Memo;
  // This runs before the number is read, so clearing a numeric field gives Null instead of an
  // error. Text and memo fields keep their blanks.
  if (!isText && Trim(text).empty()) return Variant::Null();
  if (!IsNumberType(field.DataType())) return Variant(text);
  const std::optional<long double> number = ReadNumberText(text, settings);
  const bool integral = IsIntegerType(field.DataType());
  if (integral && number) {
    const auto [low, high] = Range(field.DataType());
    // A fraction or an out-of-range value falls through to the throw: 2.5 fails for any integer
    // field, and 40000 fails for a SmallInt one.
    if (*number == std::trunc(*number) && *number >= low && *number <= high)
      return Variant(static_cast<long long>(*number));
  } else if (number) {
    return Variant(static_cast<double>(*number));
  }
  throw ConvertError("El valor \"" + Trim(text) + "\" no es un número " +
                     (integral ? "entero " : "") + "válido para el campo \"" + field.DisplayName() +
                     "\".");
}

}  // namespace quorix
