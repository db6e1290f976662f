#pragma once
// The reversible scrambling of the web graph's address parameter: every character becomes a
// three-digit number (its code in the 8-bit Western code page plus a fixed offset) and the
// characters are reordered, the even positions first and the odd positions after them in
// reverse order.

#include <string>

namespace quorix {

// Added to every character code (0 to 255), so that every code gives three decimal digits.
inline constexpr int kDesplazamientoUrl = 400;

// The scrambled form of `pStValor` (UTF-8): decimal digits, three per character. A character
// that the 8-bit Western code page (Windows-1252) cannot hold is scrambled as "?". There is no
// length limit.
std::string EncriptarUrl(const std::string& pStValor);

// The plain text (UTF-8) of a scrambled text, up to (not including) the first "~". The text is
// cut into groups of three digits from the start; one or two digits left over at the end are
// ignored. Throws ConvertError when a group is not three digits or gives no code from 0 to 255.
std::string DesencriptarURL(const std::string& clave);

}  // namespace quorix
