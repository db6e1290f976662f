#pragma once
// The server's clock: the local time of the machine, or a fixed instant (the --as-of setting)
// so that a panel can be recomputed as of a past date and tests are reproducible.

#include <optional>

#include "platform/date_time.h"

namespace quorix {

class ServerClock {
 public:
  ServerClock() = default;
  explicit ServerClock(std::optional<TDateTime> fixed) : fixed_(fixed) {}
  // The fixed instant when one is set, else the machine's local date and time.
  TDateTime Now() const;
  bool IsFixed() const { return fixed_.has_value(); }

 private:
  std::optional<TDateTime> fixed_;
};

}  // namespace quorix
