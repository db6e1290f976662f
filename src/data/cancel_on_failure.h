#pragma once
// A scope that drops the pending changes of a client dataset when it is left by an exception, so
// that a failed save or delete leaves nothing waiting to be applied later.

#include <exception>

#include "data/client_dataset.h"

namespace quorix {

class CancelOnFailure {
 public:
  explicit CancelOnFailure(TClientDataSet& ds) : ds_(ds), exceptions_(std::uncaught_exceptions()) {}
  ~CancelOnFailure() {
    if (std::uncaught_exceptions() <= exceptions_) return;
    try {
      ds_.CancelUpdates();
    } catch (...) {
      // the failure that leaves the scope is the one to report
    }
  }
  CancelOnFailure(const CancelOnFailure&) = delete;
  CancelOnFailure& operator=(const CancelOnFailure&) = delete;

 private:
  TClientDataSet& ds_;
  int exceptions_;
};

}  // namespace quorix
