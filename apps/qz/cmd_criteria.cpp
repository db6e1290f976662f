// qz criteria TEXT: the launch criteria as the plug-in normalises them.
#include <cstdio>

#include "commands.h"
#include "session/criteria.h"

namespace qz {

int Criteria(const Args& args) {
  std::vector<std::string> rest(args);
  if (!rest.empty() && rest.front() == "--") rest.erase(rest.begin());
  if (rest.size() != 1) {
    std::fprintf(stderr, "usage: qz criteria [--] TEXT\n");
    return 2;
  }
  std::printf("%s\n", quorix::NormalizeCriteria(rest.front()).c_str());
  return 0;
}

}  // namespace qz
