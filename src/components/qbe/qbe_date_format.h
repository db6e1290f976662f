#pragma once
// The date formats of the query-by-example dialog ("Formato Fecha"): a format is also the
// placeholder of an empty date row, and dates the user types or picks are read and written in it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace quorix {

// "mm/dd/yyyy", "dd/mm/yyyy", "yyyy/mm/dd", "yyyy-mm-dd", "yyyy/mmm/dd", "yyyy-mmm-dd",
// "yyyymmdd", "yyyyddmm", in the order of the menu.
const std::vector<std::string>& QbeDateFormats();

// The date in the format ("mmm" is the short Spanish month name, "ene" .. "dic").
std::string FormatQbeDate(TDateTime date, std::string_view format);
// Reads a date written in the format (month names without case); false when the text is no
// date in it.
bool ParseQbeDate(std::string_view text, std::string_view format, TDateTime& out);
// True when the text, ignoring case and blanks, is one of the formats themselves: a date row
// that was never filled in.
bool IsDateMask(std::string_view text);
// True when a format letter (Y, M or D, any case) stands right before or after a date separator
// ("/" or "-"): a date typed over the mask and not finished.
bool HasUnfilledMaskPart(std::string_view text);
// The date as the server stores it, "yyyy-mm-dd hh:mm:ss", for comparisons with date columns.
std::string StoredDateText(TDateTime date);

}  // namespace quorix
