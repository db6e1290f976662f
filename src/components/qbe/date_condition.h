#pragma once
// Conditions on date columns. A user writes dates as the session shows them ("> 01/01/2000" in
// dd/mm/yyyy), bare or between quotes; the server compares a date column with the date text it
// stores ("2000-01-01 00:00:00"), which SQLite orders as text and PostgreSQL reads as a
// timestamp. Every date of such a condition is read here and written in that form by us, so the
// user's text never reaches the statement as a date and the comparison means the same on both
// databases.

#include <string>
#include <string_view>

#include "components/qbe/condition_reader.h"
#include "platform/date_time.h"

namespace quorix {

// Reads a date written in `format` or as the server writes dates ("2000-01-01", optionally with
// " hh:mm:ss"); false when the text is neither.
bool ReadConditionDate(std::string_view text, std::string_view format, TDateTime& out);

// What follows a date column in a condition, with every date in the form the server compares.
// `text` is what the user wrote for the column: a date alone (the column equals it) or the rest
// of a condition ("> 01/01/2000", "between '01/01/1970' and 31/12/1979", "is null"). A bare
// date is a run of digits and letters that holds "/" or "-" (or, in a format without
// separators, eight digits). Returns "= '2000-01-01 00:00:00'", "> '2000-01-01 00:00:00'", ...
// Throws ConditionError naming `field` when the reader refuses the text, and when a bare date
// or a text literal is no date in `format` nor in the server's form.
std::string DateConditionAfterColumn(const ConditionReader& reader, std::string_view text,
                                     std::string_view format, std::string_view field);

}  // namespace quorix
