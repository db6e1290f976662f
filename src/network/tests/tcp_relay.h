#pragma once
// A TCP relay on loopback between a client and a server, for the tests of kept connections: it
// counts the connections it relays and ends them on request as a server ends an idle one, its
// own side first (a TLS server says goodbye), then the client's.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorix::testing {

class TcpRelay {
 public:
  // Relays connections made to port() to 127.0.0.1:`serverPort`.
  explicit TcpRelay(int serverPort);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  int port() const { return port_; }
  // The connections relayed so far.
  int Accepted() const { return accepted_; }
  // Ends every relayed connection: the server's side is told the client is done, what the
  // server still sends reaches the client, then the client's side is closed. Returns once every
  // connection is closed.
  void EndConnections();

 private:
  struct Pair {
    int client = -1, server = -1;
    std::thread up, down;
  };
  void Accept();

  int serverPort_;
  int listening_ = -1;
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::mutex mutex_;
  std::vector<std::unique_ptr<Pair>> pairs_;
  std::thread acceptor_;
};

}  // namespace quorix::testing
