#pragma once
// The style sheet of the indicator web pages, shipped inside the server.

namespace quorix {

extern const char* const kWebStyle;

}  // namespace quorix
