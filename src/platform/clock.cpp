/*
 * Reads the machine's real-time clock and encodes it as local time, cut to the millisecond.
 */
#include "platform/clock.h"

#include <time.h>

namespace quorix {

TDateTime SystemClock::Now() const {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  // A leap second can arrive as 60, which EncodeDateTime refuses, so it is held at 59.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                        static_cast<int>(ts.tv_nsec / 1'000'000));
}

}  // namespace quorix
