#include "platform/sigpipe_hold.h"

#include <pthread.h>
#include <time.h>

namespace quorix {

SigpipeHold::SigpipeHold() {
  sigemptyset(&pipe_);
  sigaddset(&pipe_, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  // One that was already waiting belongs to someone else and is left alone.
  wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
}

SigpipeHold::~SigpipeHold() {
  if (!wasPending_) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace quorix
