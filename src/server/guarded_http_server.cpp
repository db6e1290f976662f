#include "server/guarded_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/log.h"
#include "platform/sigpipe_hold.h"

namespace quorix {

namespace {

using Clock = std::chrono::steady_clock;

// Who is being served: connections per address and busy workers.
class Admission {
 public:
  explicit Admission(const ConnectionLimits& limits) : limits_(limits) {}

  // Counts a connection in; false when its address already has as many as it may.
  bool Enter(const std::string& address, bool& lastWorker) {
    std::lock_guard lock(mutex_);
    int& count = perAddress_[address];
    if (count >= limits_.perAddress) {
      if (count == 0) perAddress_.erase(address);
      return false;
    }
    ++count;
    ++busy_;
    lastWorker = busy_ >= limits_.workers;
    return true;
  }
  void Leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    --busy_;
    if (--perAddress_[address] <= 0) perAddress_.erase(address);
  }

 private:
  const ConnectionLimits& limits_;
  std::mutex mutex_;
  std::map<std::string, int> perAddress_;
  int busy_ = 0;
};

std::string PeerAddress(int fd, int* port = nullptr) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    if (port) *port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    if (port) *port = ntohs(a->sin6_port);
  }
  return text;
}

// Whether the first bytes a client sent are a plain HTTP request line ("POST /rpc HTTP/1.1"): a
// TLS handshake starts with a record header (0x16), never with a letter. Looks without taking
// the bytes; false when fewer than four have come.
bool SpeaksPlainHttp(int fd) {
  char head[4] = {};
  if (::recv(fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof head))
    return false;
  for (const char* method : {"GET ", "POST", "HEAD", "PUT ", "DELE", "OPTI", "PATC"})
    if (std::memcmp(head, method, sizeof head) == 0) return true;
  return false;
}

// Runs the server's side of the TLS handshake on `fd`; false when it fails or is not done
// within `seconds` as a whole, however the client paces its bytes. `plainHttp` tells a client
// that sent a plain HTTP request instead.
bool Handshake(SSL* ssl, int fd, int seconds, bool& plainHttp) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  plainHttp = false;
  {
    pollfd p{fd, POLLIN, 0};
    int n;
    do {
      n = ::poll(&p, 1, seconds * 1000);
    } while (n < 0 && errno == EINTR);
    if (n > 0 && SpeaksPlainHttp(fd)) {
      plainHttp = true;
      return false;
    }
  }
  for (;;) {
    int rc;
    {
      SigpipeHold hold;  // a client that has gone must not end the server
      rc = SSL_accept(ssl);
    }
    if (rc == 1) return true;
    const int kind = SSL_get_error(ssl, rc);
    if (kind != SSL_ERROR_WANT_READ && kind != SSL_ERROR_WANT_WRITE) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, static_cast<short>(kind == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    int n;
    do {
      n = ::poll(&p, 1, static_cast<int>(left));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
  }
}

// One connection, read and written within the limits; over TLS when `ssl` is given. What a
// request writes is gathered and leaves in one write when the answer is complete (Flush), so that
// headers and body travel together; a read asks the socket first and waits in poll only when
// nothing has arrived yet.
class GuardedStream final : public httplib::Stream {
 public:
  GuardedStream(int fd, SSL* ssl, const ConnectionLimits& limits, std::string peer, int peerPort)
      : fd_(fd), ssl_(ssl), limits_(limits), peer_(std::move(peer)), peerPort_(peerPort) {
    // Reads and writes never block: the waits are the polls below, within the limits.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }

  // A new request starts: it must arrive whole before the request limit.
  void StartRequest() { deadline_ = Clock::now() + std::chrono::seconds(limits_.requestSeconds); }
  // Waits for the next request of a kept connection; once `stopping` says so, only a request
  // that has arrived already is served.
  template <class Stopping>
  bool WaitForRequest(Stopping&& stopping) const {
    if (Pending()) return true;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(limits_.keepAliveSeconds);
    for (;;) {
      if (stopping()) return Wait(POLLIN, 0);
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      if (Wait(POLLIN, static_cast<int>(std::min<long long>(left, kStopCheckMs)))) return true;
    }
  }

  bool is_readable() const override { return Pending() || WaitToRead(); }
  bool is_writable() const override {
    return pending_.size() < kGather || Wait(POLLOUT, limits_.writeSeconds * 1000);
  }

  // Reads through a buffer: the request line and headers are read a byte at a time.
  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_ && !Fill()) {
      broken_ = true;
      return -1;
    }
    const size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }
  // True once a read or write failed or ran out of time: the connection is not kept.
  bool Broken() const { return broken_; }
  ssize_t write(const char* ptr, size_t size) override {
    if (broken_) return -1;
    if (pending_.size() + size <= kGather) {
      pending_.append(ptr, size);
      return static_cast<ssize_t>(size);
    }
    // A large answer: what is gathered goes first, then the rest directly.
    if (!Flush() || !Send(ptr, size)) return -1;
    return static_cast<ssize_t>(size);
  }
  // Sends what was gathered; false when the client does not take it within the write limit.
  bool Flush() {
    if (pending_.empty()) return !broken_;
    const bool sent = Send(pending_.data(), pending_.size());
    pending_.clear();
    return sent;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = peer_;
    port = peerPort_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    if (localPort_ == 0) {
      sockaddr_storage addr{};
      socklen_t len = sizeof addr;
      localPort_ = -1;
      if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
          addr.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        local_ = text;
        localPort_ = ntohs(a->sin_port);
      }
    }
    ip = local_;
    port = localPort_;
  }
  socket_t socket() const override { return fd_; }

 private:
  static constexpr size_t kGather = 256 * 1024;
  // How often a kept connection waiting for its next request looks whether the server stops.
  static constexpr long long kStopCheckMs = 100;

  bool Pending() const { return begin_ != end_ || (ssl_ && SSL_pending(ssl_) > 0); }
  bool Wait(short events, int milliseconds) const {
    pollfd p{fd_, events, 0};
    int n;
    do {
      n = ::poll(&p, 1, milliseconds);
    } while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & events) != 0;
  }
  // Waits for bytes of the request within its limits.
  bool WaitToRead() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left <= 0) return false;
    return Wait(POLLIN,
                static_cast<int>(std::min<long long>(left, limits_.idleReadSeconds * 1000LL)));
  }
  // Reads what has arrived into the buffer, waiting within the limits when nothing has.
  bool Fill() {
    // Whatever the request wrote so far (a 100 Continue) goes out before its client is awaited.
    if (!Flush()) return false;
    for (;;) {
      if (ssl_) {
        const int n = SSL_read(ssl_, buffer_, sizeof buffer_);
        if (n > 0) {
          begin_ = 0;
          end_ = static_cast<size_t>(n);
          return true;
        }
        const int kind = SSL_get_error(ssl_, n);
        if (kind == SSL_ERROR_WANT_READ && WaitToRead()) continue;
        if (kind == SSL_ERROR_WANT_WRITE && Wait(POLLOUT, limits_.writeSeconds * 1000)) continue;
        return false;
      }
      const ssize_t n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      if (n > 0) {
        begin_ = 0;
        end_ = static_cast<size_t>(n);
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitToRead()) continue;
      return false;
    }
  }
  // Sends all of `data`; every wait for the client to take more is within the write limit.
  bool Send(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
      if (ssl_) {
        const int chunk = static_cast<int>(std::min<size_t>(size - done, 1 << 30));
        int n;
        {
          SigpipeHold hold;  // a client that has gone must not end the server
          n = SSL_write(ssl_, data + done, chunk);
        }
        if (n > 0) {
          done += static_cast<size_t>(n);
          continue;
        }
        const int kind = SSL_get_error(ssl_, n);
        if (kind == SSL_ERROR_WANT_WRITE && Wait(POLLOUT, limits_.writeSeconds * 1000)) continue;
        if (kind == SSL_ERROR_WANT_READ && Wait(POLLIN, limits_.writeSeconds * 1000)) continue;
      } else {
        const ssize_t n = ::send(fd_, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
          done += static_cast<size_t>(n);
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            Wait(POLLOUT, limits_.writeSeconds * 1000))
          continue;
      }
      broken_ = true;
      return false;
    }
    return true;
  }

  int fd_;
  SSL* ssl_;
  const ConnectionLimits& limits_;
  std::string peer_;
  int peerPort_;
  mutable std::string local_;
  mutable int localPort_ = 0;
  Clock::time_point deadline_ = Clock::now();
  bool broken_ = false;
  char buffer_[16384];
  size_t begin_ = 0, end_ = 0;  // the bytes of buffer_ not yet read
  std::string pending_;         // written, not yet sent
};

// The HTTP server of `Base` (plain or TLS) with its connections served by GuardedStream.
// Watches the connections whose requests are being answered, and tells when a client closes
// its end before its answer.
class Watchdog {
 public:
  explicit Watchdog(ClientGone gone) : gone_(std::move(gone)) {
    if (gone_) thread_ = std::thread([this] { Run(); });
  }
  ~Watchdog() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // The request on `sock` is being answered by the calling thread, for the object's lifetime.
  class Answering {
   public:
    Answering(Watchdog& w, int sock) : w_(w), sock_(sock) {
      std::lock_guard lock(w_.mutex_);
      w_.answering_[sock_] = std::this_thread::get_id();
    }
    ~Answering() {
      std::lock_guard lock(w_.mutex_);
      w_.answering_.erase(sock_);
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

   private:
    Watchdog& w_;
    int sock_;
  };

 private:
  void Run() {
    while (!stop_) {
      std::vector<pollfd> fds;
      {
        std::lock_guard lock(mutex_);
        for (const auto& [sock, thread] : answering_) fds.push_back({sock, POLLRDHUP, 0});
      }
      if (fds.empty()) {
        ::poll(nullptr, 0, 100);
        continue;
      }
      if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
      for (const pollfd& p : fds) {
        if ((p.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0) continue;
        std::thread::id worker;
        {
          std::lock_guard lock(mutex_);
          const auto it = answering_.find(p.fd);
          if (it == answering_.end()) continue;
          worker = it->second;
          answering_.erase(it);
        }
        gone_(worker);
      }
    }
  }

  ClientGone gone_;
  std::mutex mutex_;
  std::map<int, std::thread::id> answering_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

template <class Base>
class Guarded final : public Base {
 public:
  template <class... Args>
  Guarded(const ConnectionLimits& limits, ClientGone gone, Args&&... args)
      : Base(std::forward<Args>(args)...),
        limits_(limits),
        admission_(limits_),
        watchdog_(std::move(gone)) {
    const size_t workers = static_cast<size_t>(std::max(2, limits_.workers));
    this->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    int port = -1;
    const std::string address = PeerAddress(sock, &port);
    bool lastWorker = false;
    bool served = false;
    if (admission_.Enter(address, lastWorker)) {
      served = Serve(sock, lastWorker, address, port);
      admission_.Leave(address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
  }

  bool Serve(socket_t sock, bool lastWorker, const std::string& address, int port) {
    SSL* ssl = nullptr;
    if constexpr (std::is_same_v<Base, httplib::SSLServer>) {
      ssl = SSL_new(this->ssl_context());
      if (!ssl) return false;
      SSL_set_fd(ssl, sock);
      bool plainHttp = false;
      if (!Handshake(ssl, sock, limits_.handshakeSeconds, plainHttp)) {
        // A client that speaks plain HTTP here is told by its own side to write https://; the
        // log says so too.
        if (plainHttp)
          Log(LogLevel::Warning, "plain-http-on-tls",
              {{"address", address}, {"hint", "this server speaks TLS: clients use https://"}});
        SSL_free(ssl);
        return false;
      }
    }
    GuardedStream stream(sock, ssl, limits_, address, port);
    bool ok = true;
    // The last free worker is never parked on a kept connection: it serves one request.
    const int requests = lastWorker ? 1 : std::max(1, limits_.keepAliveRequests);
    // A stopping server answers the request of a connection it accepted, and those that have
    // arrived on kept connections, and waits for no more.
    const auto stopping = [this] { return this->svr_sock_ == INVALID_SOCKET; };
    for (int i = 0; i < requests; ++i) {
      if (i > 0 && !stream.WaitForRequest(stopping)) break;
      stream.StartRequest();
      const bool last = i + 1 == requests;
      bool closed = false;
      Watchdog::Answering answering(watchdog_, sock);
      const bool answered = this->process_request(stream, last, closed, nullptr);
      // The answer leaves in one write, also an error answer before the connection ends.
      if (!stream.Flush() || !answered) {
        ok = false;
        break;
      }
      if (closed || stream.Broken()) break;
    }
    if (ssl) {
      {
        SigpipeHold hold;
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
    }
    return ok;
  }

  const ConnectionLimits limits_;
  Admission admission_;
  Watchdog watchdog_;
};

}  // namespace

std::unique_ptr<httplib::Server> MakeGuardedServer(const ConnectionLimits& limits,
                                                   const std::string& tlsCert,
                                                   const std::string& tlsKey,
                                                   ClientGone clientGone) {
  if (tlsCert.empty())
    return std::make_unique<Guarded<httplib::Server>>(limits, std::move(clientGone));
  auto tls = std::make_unique<Guarded<httplib::SSLServer>>(limits, std::move(clientGone),
                                                           tlsCert.c_str(), tlsKey.c_str());
  if (!tls->is_valid()) return nullptr;
  return tls;
}

}  // namespace quorix
