#pragma once
// The separators that number and date format masks write in place of their placeholders.

namespace quorix {

struct FormatSettings {
  char decimal_separator = '.';
  char thousand_separator = ',';
  char date_separator = '/';
  char time_separator = ':';
};

}  // namespace quorix
