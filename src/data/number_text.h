#pragma once
// Numbers as a person types them into an edit and reads them there: with the session's decimal
// and thousands separators ("1.300.000,25" where the comma marks the decimals).

#include <optional>
#include <string>
#include <string_view>

#include "platform/format_settings.h"
#include "platform/variant.h"

namespace quorix {

class TField;

// The number of a typed text: blanks around it are ignored; an optional sign; the integer digits
// either plain ("1300000") or grouped by three with the thousands separator ("1.300.000"); then
// optionally the decimal separator and the decimals. nullopt for any other text (an empty one
// too), so that "8,5" is no number where the comma groups thousands.
std::optional<long double> ReadNumberText(std::string_view text, const FormatSettings& settings);

// The text an edit shows for a number: its shortest text with the decimal separator of the
// settings and no thousands separators.
std::string NumberEditText(long double value, const FormatSettings& settings);

// The value a text typed into a field gives it: a blank text clears a field that holds no text;
// a number field reads the text with the settings' separators (a whole number within the type's
// range for the integer types); any other field takes the text as it is. Throws ConvertError
// naming the field ("El valor \"abc\" no es un número válido para el campo \"Meta\".") when
// the text is not such a number.
Variant FieldValueOfText(const TField& field, const std::string& text,
                         const FormatSettings& settings);

}  // namespace quorix
