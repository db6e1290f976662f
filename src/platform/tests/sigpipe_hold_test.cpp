#include "platform/sigpipe_hold.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quorix {
namespace {

bool Blocked() {
  sigset_t now;
  pthread_sigmask(SIG_BLOCK, nullptr, &now);
  return sigismember(&now, SIGPIPE) == 1;
}

// A write to a socket whose peer has closed fails instead of ending the process, no SIGPIPE is
// left waiting afterwards, and the signal mask is as it was.
TEST(SigpipeHold, AWriteToAClosedPeerFailsInsteadOfEndingTheProcess) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  ::close(ends[1]);
  ASSERT_FALSE(Blocked());
  {
    SigpipeHold hold;
    EXPECT_TRUE(Blocked());
    errno = 0;
    EXPECT_EQ(::write(ends[0], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
  }
  EXPECT_FALSE(Blocked());
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  ::close(ends[0]);
}

}  // namespace
}  // namespace quorix
