#pragma once
// What the application server writes to its log about the requests of its clients: a failure
// with the session's user and the statement involved (never a bound value), and a request slower
// than the server's threshold.

#include <chrono>
#include <exception>
#include <string>
#include <string_view>

namespace quorix {

struct Session;

// Logs a request that failed: a refusal (a rule of the server said no) as a warning, a failure
// of the database as an error, with the engine's own text (which the client is never told).
// `session` may be null before the login.
void LogFailedRequest(const Session* session, std::string_view request,
                      const std::exception& failure, std::string_view statement);

// Times one request: on destruction logs it as slow when it took `slowMs` or longer (0: never),
// and at debug level always.
class RequestTimer {
 public:
  RequestTimer(std::string request, int slowMs);
  ~RequestTimer();
  RequestTimer(const RequestTimer&) = delete;
  RequestTimer& operator=(const RequestTimer&) = delete;
  // The user the request ran for, once known.
  void SetUser(std::string user) { user_ = std::move(user); }

 private:
  std::string request_;
  std::string user_;
  int slowMs_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The database target as it may be shown: the password of a postgresql:// URL or of a libpq
// "password=" item replaced by "***".
std::string RedactTarget(const std::string& target);

}  // namespace quorix
