#include "server/session.h"

#include <algorithm>

namespace quorix {

bool Session::MayUseCompany(int code) const {
  return code == 0 || std::find(companies.begin(), companies.end(), code) != companies.end();
}

}  // namespace quorix
