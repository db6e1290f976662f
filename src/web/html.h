#pragma once
// Writing HTML: every value that goes into a page is escaped here.

#include <string>
#include <string_view>

namespace quorix {

// The text with &, <, >, " and ' written as character references: safe in element content and
// in quoted attribute values.
std::string Html(std::string_view text);

// A query parameter's value with everything but letters, digits and "-._~" percent-encoded.
std::string UrlValue(std::string_view text);

}  // namespace quorix
