#pragma once
// SigpipeHold: while it lives, a write to a socket whose peer has gone fails with EPIPE instead of
// ending the process with SIGPIPE. For writes that cannot be told so themselves (OpenSSL writes
// with write(2), which takes no MSG_NOSIGNAL). The signal is blocked for the calling thread only,
// and a SIGPIPE raised meanwhile is taken without effect before the old mask returns.

#include <signal.h>

namespace quorix {

class SigpipeHold {
 public:
  SigpipeHold();
  ~SigpipeHold();
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  sigset_t pipe_, old_;
  bool wasPending_ = false;
};

}  // namespace quorix
