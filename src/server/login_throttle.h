#pragma once
// Slows down repeated failed logins: each failure of a user code doubles the delay before the
// answer, up to a maximum; a successful login clears it. Only a few answers are delayed at once,
// so that failing clients cannot take every worker of the server: while that many are waiting,
// a further login of a user with failures is refused at once, without its password being tried,
// and a further failure is answered without a delay.

#include <map>
#include <mutex>
#include <string>

namespace quorix {

class LoginThrottle {
 public:
  LoginThrottle(int baseDelayMs, int maxDelayMs, int maxConcurrentDelays = 2)
      : base_(baseDelayMs), max_(maxDelayMs), maxDelaying_(maxConcurrentDelays) {}

  // The wait of one failed login, counted among the delayed answers while the object lives.
  class Delay {
   public:
    Delay(LoginThrottle* throttle, int milliseconds) : throttle_(throttle), ms_(milliseconds) {}
    ~Delay();
    Delay(Delay&& other) noexcept : throttle_(other.throttle_), ms_(other.ms_) {
      other.throttle_ = nullptr;
    }
    Delay& operator=(Delay&&) = delete;
    Delay(const Delay&) = delete;
    // How long to wait before answering; 0 when the answer goes at once.
    int Milliseconds() const { return ms_; }

   private:
    LoginThrottle* throttle_;  // null when not counted
    int ms_;
  };

  // True when the login of `user` may go on to have its password tried: the user has no
  // failures, or fewer than the maximum of delayed answers are waiting.
  bool MayTry(const std::string& user);
  // Records a failure and, in the same step, takes one of the delayed answers when one is free:
  // its delay, or no delay when as many answers wait already.
  Delay Failed(const std::string& user);
  void Succeeded(const std::string& user);

 private:
  static constexpr size_t kMaxUsers = 100000;
  int base_, max_, maxDelaying_;
  int delaying_ = 0;
  std::map<std::string, int> failures_;
  std::mutex mutex_;
};

}  // namespace quorix
