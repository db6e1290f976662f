#pragma once
// Slows down repeated failed logins: each failure of a user code doubles the delay before the
// answer, up to a maximum; a successful login clears it.

#include <map>
#include <mutex>
#include <string>

namespace quorix {

class LoginThrottle {
 public:
  LoginThrottle(int baseDelayMs, int maxDelayMs) : base_(baseDelayMs), max_(maxDelayMs) {}
  // Records a failure and returns the delay in milliseconds to wait before answering.
  int Failed(const std::string& user);
  void Succeeded(const std::string& user);

 private:
  int base_, max_;
  std::map<std::string, int> failures_;
  std::mutex mutex_;
};

}  // namespace quorix
