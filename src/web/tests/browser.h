#pragma once
// Headless Chromium for the tests of the indicator pages, and the reading of the panel table
// out of a page.

#include <filesystem>
#include <string>
#include <vector>

namespace quorix::testing {

// The browser's program, or "" when it is not installed.
std::string ChromiumProgram();

// Runs the headless browser on `address` with `options` (its profile in `profile`) to its end;
// returns what it printed. Fails the test when it does not end well.
std::string RunChromium(const std::vector<std::string>& options, const std::string& address,
                        const std::filesystem::path& profile);

// The text of every cell of the page's panel table, row by row.
std::vector<std::vector<std::string>> PanelTableOf(const std::string& html);

}  // namespace quorix::testing
