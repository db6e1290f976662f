/*
 * Keeps failure counts per trimmed, upper-case user code and the number of running delays, all
 * under one mutex; a Delay returns its slot when destroyed.
 */
#include "server/login_throttle.h"

#include "server/sql_text.h"

namespace quorix {

namespace {
std::string Key(const std::string& user) { return sqltext::Upper(sqltext::Trim(user)); }
}  // namespace

bool LoginThrottle::MayTry(const std::string& user) {
  std::lock_guard lock(mutex_);
  return delaying_ < maxDelaying_ || failures_.count(Key(user)) == 0;
}

LoginThrottle::Delay LoginThrottle::Failed(const std::string& user) {
  std::lock_guard lock(mutex_);
  // Invented user codes must not make the table grow without end.
  if (failures_.size() >= kMaxUsers && failures_.count(Key(user)) == 0) failures_.clear();
  int& count = failures_[Key(user)];
  ++count;
  long long delay = base_;
  // With base 500 and maximum 3000, failures one to four reach 500, 1000, 2000 and 4000, the last
  // cut to 3000 on return.
  for (int i = 1; i < count && delay < max_; ++i) delay *= 2;
  // The failure stays counted even when no slot is free.
  if (delay <= 0 || delaying_ >= maxDelaying_) return Delay(nullptr, 0);
  ++delaying_;
  return Delay(this, static_cast<int>(delay > max_ ? max_ : delay));
}

void LoginThrottle::Succeeded(const std::string& user) {
  std::lock_guard lock(mutex_);
  failures_.erase(Key(user));
}

LoginThrottle::Delay::~Delay() {
  if (!throttle_) return;
  std::lock_guard lock(throttle_->mutex_);
  --throttle_->delaying_;
}

}  // namespace quorix
