#pragma once
// The clock as an interface, so that what depends on the time can be tested.

#include "platform/date_time.h"

namespace quorix {

class IClock {
 public:
  virtual ~IClock() = default;
  // The current local date and time.
  virtual TDateTime Now() const = 0;
};

// The machine's clock in the local time zone, to the millisecond.
class SystemClock : public IClock {
 public:
  TDateTime Now() const override;
};

// A clock that shows a set instant until it is set or advanced.
class FixedClock : public IClock {
 public:
  explicit FixedClock(TDateTime now) : now_(now) {}
  TDateTime Now() const override { return now_; }
  void Set(TDateTime now) { now_ = now; }
  void Advance(double days) { now_ = now_ + days; }

 private:
  TDateTime now_;
};

}  // namespace quorix
