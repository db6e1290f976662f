/*
 * Both answers come from the keys of the rights map; company code 0 passes for every session.
 */
#include "server/session.h"

namespace quorix {

bool Session::MayUseCompany(int code) const { return code == 0 || rights.count(code) > 0; }

std::vector<int> Session::Companies() const {
  std::vector<int> codes;
  codes.reserve(rights.size());
  for (const auto& [code, r] : rights) codes.push_back(code);
  return codes;
}

}  // namespace quorix
