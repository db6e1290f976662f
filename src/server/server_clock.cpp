/*
 * Gives the machine's local date and time as a TDateTime, or the same fixed instant on each call
 * when one was set.
 */
#include "server/server_clock.h"

#include <chrono>
#include <ctime>

namespace quorix {

TDateTime ServerClock::Now() const {
  if (fixed_) return *fixed_;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // std::tm stops at whole seconds, so the milliseconds come from the same reading: 12345 ms since
  // the epoch gives 345.
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec, ms);
}

}  // namespace quorix
