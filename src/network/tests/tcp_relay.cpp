/*
 * Each accepted client gets its own connection to the server and two threads, one copying bytes
 * each way. The acceptor thread adds pairs to a list under a mutex, and EndConnections takes them
 * out to shut them down and join their threads.
 */
#include "tcp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::testing {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  return a;
}

// Copies `from` to `to` until `from` ends, then ends the writing side of `to`.
void Pump(int from, int to) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // kill the process.
    if (::send(to, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
  }
  ::shutdown(to, SHUT_WR);
}

}  // namespace

TcpRelay::TcpRelay(int serverPort) : serverPort_(serverPort) {
  listening_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  sockaddr_in at = Loopback(0);
  ::bind(listening_, reinterpret_cast<sockaddr*>(&at), sizeof at);
  ::listen(listening_, 16);
  socklen_t size = sizeof at;
  ::getsockname(listening_, reinterpret_cast<sockaddr*>(&at), &size);
  port_ = ntohs(at.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

TcpRelay::~TcpRelay() {
  ::shutdown(listening_, SHUT_RDWR);  // ends the accept
  // Joined before EndConnections, so no pair can be added after the list is emptied.
  acceptor_.join();
  ::close(listening_);
  EndConnections();
}

void TcpRelay::Accept() {
  for (;;) {
    const int client = ::accept(listening_, nullptr, nullptr);
    if (client < 0) return;
    auto pair = std::make_unique<Pair>();
    pair->client = client;
    pair->server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in to = Loopback(serverPort_);
    if (::connect(pair->server, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      ::close(pair->server);
      ::close(client);
      continue;
    }
    pair->up = std::thread(Pump, pair->client, pair->server);
    pair->down = std::thread(Pump, pair->server, pair->client);
    ++accepted_;
    std::lock_guard<std::mutex> lock(mutex_);
    pairs_.push_back(std::move(pair));
  }
}

void TcpRelay::EndConnections() {
  std::vector<std::unique_ptr<Pair>> pairs;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the list out keeps the joins below outside the lock; a second call finds nothing to
    // end.
    pairs.swap(pairs_);
  }
  for (auto& pair : pairs) {
    // The server reads the client's end and closes its side; what it says on the way reaches
    // the client before the client's side closes.
    ::shutdown(pair->server, SHUT_WR);
    pair->down.join();
    ::shutdown(pair->client, SHUT_RDWR);
    // Both threads must finish before the closes, or a pump could use a descriptor number already
    // given to another socket.
    pair->up.join();
    ::close(pair->client);
    ::close(pair->server);
  }
}

}  // namespace quorix::testing
