/*
 * Drives a headless Chromium as a child process and picks the panel table out of the HTML it
 * prints. RunChromium sends the browser's output to a file beside the profile folder, waits for
 * the process to end and returns the file's text. PanelTableOf then finds rows and cells by plain
 * text search, which suits the flat table of the panel page but not nested tables.
 */
#include "browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace quorix::testing {

namespace {

// The text of an element's content: tags dropped, character references read.
std::string CellText(const std::string& html) {
  static const std::pair<std::string, std::string> kRefs[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
  std::string out;
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      // Jumps to the tag's end, and the loop's own step moves past it. An unclosed tag ends the
      // text.
      i = html.find('>', i);
      if (i == std::string::npos) break;
      continue;
    }
    bool read = false;
    for (const auto& [ref, ch] : kRefs) {
      if (html.compare(i, ref.size(), ref) == 0) {
        out += ch;
        // Resumes after the whole reference, so each is decoded once: an escaped ampersand
        // followed by "lt;" stays those characters and does not become a less-than sign.
        i += ref.size() - 1;
        read = true;
        break;
      }
    }
    if (!read) out += html[i];
  }
  return out;
}

}  // namespace

std::string ChromiumProgram() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (std::filesystem::exists(path)) return path;
  return {};
}

std::string RunChromium(const std::vector<std::string>& options, const std::string& address,
                        const std::filesystem::path& profile) {
  std::vector<std::string> args = {ChromiumProgram(),
                                   "--headless",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--hide-scrollbars",
                                   "--user-data-dir=" + profile.string()};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(address);
  // These pointers reach into the strings of args, so args must not change from here until the
  // spawn. The null ends the list, as posix_spawn requires.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (profile.parent_path() / "chromium-out.html").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The file is truncated at each run, so an earlier page cannot be read as this one's.
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::vector<std::string>> PanelTableOf(const std::string& html) {
  std::vector<std::vector<std::string>> rows;
  const size_t table = html.find("<table id=\"panel\"");
  if (table == std::string::npos) return rows;
  size_t at = html.find("<tbody>", table);
  const size_t end = html.find("</tbody>", table);
  // Starting at tbody leaves out the header row, and the end bound keeps out rows of any later
  // table, such as one after the panel.
  while ((at = html.find("<tr", at)) != std::string::npos && at < end) {
    const size_t rowEnd = html.find("</tr>", at);
    std::vector<std::string> cells;
    size_t cell = at;
    // The bound at the row's end stops the search from taking the next row's cells into this one.
    while ((cell = html.find("<td", cell)) != std::string::npos && cell < rowEnd) {
      const size_t open = html.find('>', cell) + 1;
      const size_t close = html.find("</td>", open);
      cells.push_back(CellText(html.substr(open, close - open)));
      cell = close;
    }
    rows.push_back(cells);
    at = rowEnd;
  }
  return rows;
}

}  // namespace quorix::testing
