#pragma once
// The separators that number and date format masks write in place of their placeholders.

namespace quorix {

struct FormatSettings {
  char decimal_separator = '.';
  char thousand_separator = ',';
  char date_separator = '/';
  char time_separator = ':';
};

// The separators of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG): "." and "," when the
// locale names none (the C locale), a blank for a thousands separator that is not one byte (a
// narrow no-break space).
FormatSettings UserNumberSettings();

}  // namespace quorix
