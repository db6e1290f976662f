#pragma once
// Slows down repeated failed logins: each failure of a user code doubles the delay before the
// answer, up to a maximum; a successful login clears it. Only a few answers are delayed at once,
// so that failing clients cannot take every worker of the server: while that many are waiting,
// a further login of a user with failures is refused at once, without its password being tried.

#include <map>
#include <mutex>
#include <string>

namespace quorix {

class LoginThrottle {
 public:
  LoginThrottle(int baseDelayMs, int maxDelayMs, int maxConcurrentDelays = 2)
      : base_(baseDelayMs), max_(maxDelayMs), maxDelaying_(maxConcurrentDelays) {}
  // True when the login of `user` may go on to have its password tried: the user has no
  // failures, or fewer than the maximum of delayed answers are waiting.
  bool MayTry(const std::string& user);
  // Records a failure and returns the delay in milliseconds to wait before answering.
  int Failed(const std::string& user);
  void Succeeded(const std::string& user);

  // Counts one delayed answer while it waits.
  class Delaying {
   public:
    explicit Delaying(LoginThrottle& throttle);
    ~Delaying();
    Delaying(const Delaying&) = delete;
    Delaying& operator=(const Delaying&) = delete;

   private:
    LoginThrottle& throttle_;
  };

 private:
  static constexpr size_t kMaxUsers = 100000;
  int base_, max_, maxDelaying_;
  int delaying_ = 0;
  std::map<std::string, int> failures_;
  std::mutex mutex_;
};

}  // namespace quorix
