/*
 * Reads the raw argument block of the process and cuts it into strings at the NUL bytes. Each
 * query reads the block afresh, and nothing is cached between calls.
 */
#include "platform/command_line.h"

#include "platform/error.h"
#include "platform/file_io.h"

namespace quorix {

std::vector<std::string> SplitCommandLine(std::string_view block) {
  std::vector<std::string> args;
  size_t start = 0;
  while (start < block.size()) {
    // A last argument without its NUL runs to the end. "a\0\0b" gives "a", "" and "b", so empty
    // arguments keep their index.
    size_t end = block.find('\0', start);
    if (end == std::string_view::npos) end = block.size();
    args.emplace_back(block.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

std::vector<std::string> HostCommandLine() {
  const auto block = ReadFileIfExists("/proc/self/cmdline");
  if (!block) throw Error("Cannot read the command line of the process");
  return SplitCommandLine(*block);
}

int ParamCount() {
  const auto args = HostCommandLine();
  return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}

std::string ParamStr(int index) {
  const auto args = HostCommandLine();
  if (index < 0 || static_cast<size_t>(index) >= args.size()) return {};
  return args[static_cast<size_t>(index)];
}

}  // namespace quorix
