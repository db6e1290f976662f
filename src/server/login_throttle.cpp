#include "server/login_throttle.h"

#include "server/sql_text.h"

namespace quorix {

int LoginThrottle::Failed(const std::string& user) {
  std::lock_guard lock(mutex_);
  int& count = failures_[sqltext::Upper(sqltext::Trim(user))];
  ++count;
  long long delay = base_;
  for (int i = 1; i < count && delay < max_; ++i) delay *= 2;
  return static_cast<int>(delay > max_ ? max_ : delay);
}

void LoginThrottle::Succeeded(const std::string& user) {
  std::lock_guard lock(mutex_);
  failures_.erase(sqltext::Upper(sqltext::Trim(user)));
}

}  // namespace quorix
