// qz criteria TEXT: the launch criteria as the plug-in normalises them.
#include <cstdio>

#include "command_line.h"
#include "commands.h"
#include "session/criteria.h"

namespace qz {

int Criteria(const Args& args) {
  CommandLine line("criteria", "usage: qz criteria [--] TEXT");
  line.usageStatus = 2;
  line.Parse(args);
  if (line.Operands().size() != 1) line.Refuse();
  std::printf("%s\n", quorix::NormalizeCriteria(line.Operands()[0]).c_str());
  return 0;
}

}  // namespace qz
