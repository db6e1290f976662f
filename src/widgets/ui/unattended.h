#pragma once
// Unattended runs (QUORIX_UNATTENDED set, no one to click): the desktop's dialogs write what they
// would show to stderr and take their default answer instead of waiting.

#include <string>

namespace quorix {

// Whether QUORIX_UNATTENDED is set and not empty.
bool Unattended();
// Writes "caption: text" (or just the text) to stderr, the text's carriage returns as lines.
void ReportUnattended(const std::string& caption, const std::string& text);

}  // namespace quorix
