#pragma once
// Normalisation of the launch criteria: the host hands the master form a command-like text, of
// which only the filter condition is kept.

#include <string>
#include <vector>

namespace quorix {

// Splits the criteria text into its tokens: words separated by blanks, or texts enclosed in
// double quotes (kept without the quotes). An opening quote without a closing one takes the rest
// of the text as its token.
std::vector<std::string> CriteriaTokens(const std::string& text);

// The filter condition of the criteria: the last token whose upper-case form begins with "AND",
// or empty when there is none. A text that is blank after trimming is returned unchanged.
std::string NormalizeCriteria(const std::string& text);

}  // namespace quorix
