#pragma once
// The command line of the host process, as the program was started (index 0 is the program).

#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// The arguments of a NUL-separated argument block as /proc/<pid>/cmdline holds it.
std::vector<std::string> SplitCommandLine(std::string_view nul_separated);
// The arguments of this process, read from /proc/self/cmdline. Throws Error when it cannot be
// read.
std::vector<std::string> HostCommandLine();
// The number of arguments after the program.
int ParamCount();
// Argument `index` (0 = the program as started); "" for an index outside 0..ParamCount().
std::string ParamStr(int index);

}  // namespace quorix
