/*
 * Carries one HTTP/1.1 request at a time over a socket that is kept between requests. Exchange
 * drives the rest: it tests the idle connection, opens a new one if needed, writes the request,
 * then parses the answer and closes the socket if the server will not keep it. All parsing draws
 * on buffer_, where Fill appends at end_ and the readers advance begin_, so bytes read too early
 * wait for the next reader. Failures travel as HttpFailure, and Exchange closes the connection
 * before passing one on.
 */
#include "network/http_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/sigpipe_hold.h"

namespace quorix {

namespace {

// Fill grows the buffer by this much; a quarter of it (16 KiB) is the least room worth a read.
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMaxHeaderBytes = 64 * 1024;
// Header lines after the status line; the blank line that ends them is not counted.
constexpr size_t kMaxHeaderLines = 100;

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Inner blanks stay, and a text of blanks alone gives "".
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") + 1 - first);
}

// A header value that could end the header or start another.
void CheckHeaderText(const std::string& text) {
  if (text.find_first_of("\r\n", 0) != std::string::npos || text.find('\0') != std::string::npos)
    throw HttpFailure("a header holds a line break");
}

std::string SystemReason(int error) { return std::strerror(error); }

// Takes the oldest error of OpenSSL's queue and empties the rest, so that a later failure does not
// report this one's leftovers.
std::string TlsReason() {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "the TLS connection failed";
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return std::string("TLS: ") + text;
}

bool IsAddressLiteral(const std::string& host) {
  in6_addr six;
  in_addr four;
  return ::inet_pton(AF_INET, host.c_str(), &four) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), &six) == 1;
}

// Connects `fd` within `milliseconds`; returns 0 or the error.
int ConnectWithin(int fd, const sockaddr* address, socklen_t length, int milliseconds) {
  // The socket must be non-blocking: connect then returns EINPROGRESS at once and the wait happens
  // in poll, under the caller's limit.
  if (::connect(fd, address, length) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  pollfd p{fd, POLLOUT, 0};
  int n;
  do {
    n = ::poll(&p, 1, milliseconds);
  } while (n < 0 && errno == EINTR);
  if (n == 0) return ETIMEDOUT;
  if (n < 0) return errno;
  // A writable socket only means that the attempt has ended; SO_ERROR tells whether it succeeded
  // (0) or why it did not.
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

}  // namespace

// The first header of that name wins, and a missing header looks the same as an empty one.
std::string HttpAnswer::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (EqualNoCase(key, name)) return value;
  return {};
}

HttpConnection::HttpConnection(std::string host, int port, Options options)
    : host_(std::move(host)), port_(port), options_(std::move(options)) {
  // Only an IPv6 address holds a colon. It needs brackets to set it apart from the port: "::1"
  // with port 8080 gives "[::1]:8080".
  const bool six = host_.find(':') != std::string::npos;
  hostHeader_ = (six ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
  // Checked once here, because Exchange puts hostHeader_ into each request without another look.
  CheckHeaderText(hostHeader_);
}

// Close frees the session but leaves ctx_, which outlives the single connections and is released
// here.
HttpConnection::~HttpConnection() {
  Close();
  if (ctx_) SSL_CTX_free(ctx_);
}

// The stored value serves later connections; one that is already open gets the new limit at once.
void HttpConnection::SetIoTimeout(int seconds) {
  options_.ioTimeoutSeconds = seconds;
  if (fd_ >= 0) ApplyTimeouts(seconds);
}

void HttpConnection::ApplyTimeouts(int seconds) {
  const timeval limit{seconds, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// May be called in any state, also twice, since each handle is reset. The TLS goodbye needs the
// socket, so it goes before the descriptor is closed.
void HttpConnection::Close() {
  if (ssl_) {
    {
      // SSL_shutdown writes to the socket, and a peer that has gone could raise SIGPIPE.
      SigpipeHold hold;
      SSL_shutdown(ssl_);  // says goodbye; the answer is not awaited
    }
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Unread bytes belong to the old connection and must not be taken for the start of an answer on
  // the next one.
  begin_ = end_ = 0;
}

// Expects fd_ to be -1, as Close leaves it: the address loop stops as soon as fd_ is set. On a
// failure nothing stays open.
void HttpConnection::Open() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port_);
  const int rc = ::getaddrinfo(host_.c_str(), service.c_str(), &hints, &found);
  if (rc != 0)
    throw HttpFailure(std::string("cannot resolve the host name (") + gai_strerror(rc) + ")",
                      HttpFailure::Stage::Connect);
  // One deadline for all addresses of the name: with a limit of 10 s, an address that used up 7 s
  // leaves 3 s for those after it.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options_.connectTimeoutSeconds);
  int error = ECONNREFUSED;
  for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
    const int fd =
        ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    error =
        left > 0 ? ConnectWithin(fd, a->ai_addr, a->ai_addrlen, static_cast<int>(left)) : ETIMEDOUT;
    // The next address gets its turn; if none accepts, the message gives the error of the last one
    // tried.
    if (error != 0) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
  }
  ::freeaddrinfo(found);
  if (fd_ < 0)
    throw HttpFailure("cannot connect (" + SystemReason(error) + ")", HttpFailure::Stage::Connect);
  // From here on the socket blocks, within its time limits.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // small requests: no waiting
  if (!options_.tls) {
    ApplyTimeouts(options_.ioTimeoutSeconds);
    return;
  }
  // The handshake's reads and writes run under the connect limit; the longer request limit is set
  // once it has succeeded.
  ApplyTimeouts(options_.connectTimeoutSeconds);
  // The authorities are loaded for the first TLS connection and reused by later ones.
  if (!ctx_) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_) {
      Close();
      throw HttpFailure(TlsReason());
    }
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    // A file or a folder named in the options replaces the system's store; it is not added to it.
    const bool own = !options_.caCertFile.empty() || !options_.caCertDir.empty();
    const int loaded =
        own ? SSL_CTX_load_verify_locations(
                  ctx_, options_.caCertFile.empty() ? nullptr : options_.caCertFile.c_str(),
                  options_.caCertDir.empty() ? nullptr : options_.caCertDir.c_str())
            : SSL_CTX_set_default_verify_paths(ctx_);
    if (loaded != 1) {
      SSL_CTX_free(ctx_);
      // Reset so that the next Open loads the authorities again instead of using a freed context.
      ctx_ = nullptr;
      Close();
      throw HttpFailure("the trusted authorities could not be read");
    }
  }
  ssl_ = SSL_new(ctx_);
  if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) {
    Close();
    throw HttpFailure(TlsReason());
  }
  // The certificate must name the host that was asked for.
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
  // A certificate for "*.example.com" still matches, one for "app*.example.com" does not.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  // An address is compared with the certificate's IP entries. A name is compared with its DNS
  // names and is also sent in the handshake (SNI), which does not take addresses.
  const bool literal = IsAddressLiteral(host_);
  const bool named = literal ? X509_VERIFY_PARAM_set1_ip_asc(param, host_.c_str()) == 1
                             : SSL_set1_host(ssl_, host_.c_str()) == 1 &&
                                   SSL_set_tlsext_host_name(ssl_, host_.c_str()) == 1;
  if (!named) {
    Close();
    throw HttpFailure("the host name cannot be checked against a certificate");
  }
  int connected;
  {
    SigpipeHold hold;
    connected = SSL_connect(ssl_);
  }
  if (connected != 1) {
    // Tells a rejected certificate from other handshake failures. It must be read before Close
    // frees ssl_.
    const long verified = SSL_get_verify_result(ssl_);
    std::string reason = verified != X509_V_OK
                             ? std::string("the server's certificate could not be verified (") +
                                   X509_verify_cert_error_string(verified) + ")"
                             : TlsReason();
    // The certificate branch does not call TlsReason, so the queue is emptied here for both.
    ERR_clear_error();
    Close();
    throw HttpFailure(reason, verified != X509_V_OK ? HttpFailure::Stage::Certificate
                                                    : HttpFailure::Stage::Handshake);
  }
  ApplyTimeouts(options_.ioTimeoutSeconds);
}

// Runs before each request, when no answer is due, so waiting application data also counts as not
// open.
bool HttpConnection::StillOpen() {
  if (fd_ < 0) return false;
  if (begin_ != end_) return false;  // bytes nobody asked for: the connection is out of step
  char c;
  // Looks at one byte without taking it or waiting for it.
  const ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n == 0) return false;  // the server closed it while it was idle
  // Nothing to read is the normal state of an idle connection.
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (!ssl_) return false;  // bytes nobody asked for
  // Over TLS the server sends records of its own: session tickets are taken in, and a goodbye
  // (it closed the idle connection) means a new connection.
  const int flags = ::fcntl(fd_, F_GETFL);
  ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  char byte;
  // The non-blocking read lets OpenSSL process its own records. WANT_READ means that nothing else
  // was there; a byte of data or a goodbye gives false.
  const int got = SSL_read(ssl_, &byte, 1);
  const bool open = got <= 0 && SSL_get_error(ssl_, got) == SSL_ERROR_WANT_READ;
  ::fcntl(fd_, F_SETFL, flags);
  ERR_clear_error();
  return open;
}

void HttpConnection::WriteAll(const std::string& head, const std::string& body) {
  if (ssl_) {
    // Joined so that the headers and a small body can share one TLS record.
    const std::string whole = head + body;
    SigpipeHold hold;
    size_t done = 0;
    while (done < whole.size()) {
      // SSL_write takes an int length, so a larger request goes in pieces of at most 1 GiB.
      const int chunk = static_cast<int>(std::min<size_t>(whole.size() - done, 1u << 30));
      const int n = SSL_write(ssl_, whole.data() + done, chunk);
      if (n <= 0) {
        // Saved first, before the calls below can change errno.
        const int e = errno;
        const std::string reason =
            SSL_get_error(ssl_, n) == SSL_ERROR_SYSCALL && (e == EAGAIN || e == EWOULDBLOCK)
                ? "the request could not be sent within " +
                      std::to_string(options_.ioTimeoutSeconds) + " s"
                : "the request could not be sent (" + TlsReason() + ")";
        throw HttpFailure(reason);
      }
      done += static_cast<size_t>(n);
    }
    return;
  }
  // The plain path hands both strings to the kernel without copying them together.
  iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                    {const_cast<char*>(body.data()), body.size()}};
  size_t done = 0;
  const size_t total = head.size() + body.size();
  while (done < total) {
    iovec rest[2];
    int count = 0;
    // Finds where a partial send stopped. With a head of 200 bytes, a body of 1000 and 450 sent,
    // the head is skipped, skip drops to 250 and the last 750 bytes of the body remain.
    size_t skip = done;
    for (const iovec& part : parts) {
      if (skip >= part.iov_len) {
        skip -= part.iov_len;
        continue;
      }
      rest[count++] = {static_cast<char*>(part.iov_base) + skip, part.iov_len - skip};
      skip = 0;
    }
    msghdr message{};
    message.msg_iov = rest;
    message.msg_iovlen = static_cast<size_t>(count);
    const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw HttpFailure(errno == EAGAIN || errno == EWOULDBLOCK
                            ? "the request could not be sent within " +
                                  std::to_string(options_.ioTimeoutSeconds) + " s"
                            : "the request could not be sent (" + SystemReason(errno) + ")");
    }
    done += static_cast<size_t>(n);
  }
}

HttpFailure HttpConnection::NoAnswer() const {
  return HttpFailure("no answer within " + std::to_string(options_.ioTimeoutSeconds) + " s",
                     HttpFailure::Stage::Exchange, true);
}

// Returns with at least one new byte or throws. It may move the unread bytes, so positions in
// buffer_ held across a call are stale unless they are relative to begin_.
void HttpConnection::Fill() {
  if (begin_ == end_) begin_ = end_ = 0;
  if (buffer_.size() - end_ < kReadChunk / 4) {
    // Keeps what is unread at the front, and room behind it.
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    // Grows only if moving did not free enough. With 64 KiB, begin_ at 10 KiB and end_ at 50 KiB,
    // the move raises the room from 14 to 24 KiB and no resize follows.
    if (buffer_.size() - end_ < kReadChunk / 4) buffer_.resize(end_ + kReadChunk);
  }
  char* into = buffer_.data() + end_;
  const size_t room = buffer_.size() - end_;
  for (;;) {
    if (ssl_) {
      const int n = SSL_read(ssl_, into, static_cast<int>(std::min<size_t>(room, 1u << 30)));
      if (n > 0) {
        end_ += static_cast<size_t>(n);
        return;
      }
      const int kind = SSL_get_error(ssl_, n);
      const int e = errno;
      if (kind == SSL_ERROR_ZERO_RETURN) throw HttpFailure("the server closed the connection");
      if (kind == SSL_ERROR_WANT_READ ||
          (kind == SSL_ERROR_SYSCALL && (e == EAGAIN || e == EWOULDBLOCK)))
        throw NoAnswer();
      if (kind == SSL_ERROR_SYSCALL && e == EINTR) continue;
      // An empty error queue here means that the connection ended without a TLS goodbye.
      if (kind == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)
        throw HttpFailure("the server closed the connection");
      throw HttpFailure(TlsReason());
    }
    const ssize_t n = ::recv(fd_, into, room, 0);
    if (n > 0) {
      end_ += static_cast<size_t>(n);
      return;
    }
    if (n == 0) throw HttpFailure("the server closed the connection");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) throw NoAnswer();
    throw HttpFailure("the answer could not be read (" + SystemReason(errno) + ")");
  }
}

// Returns the line without its LF or CR LF; an empty result is the blank line that ends a header.
std::string HttpConnection::ReadLine() {
  // Where the search goes on, so that bytes already searched are not searched again after each
  // Fill.
  size_t scanned = begin_;
  for (;;) {
    const void* lf =
        end_ > scanned ? std::memchr(buffer_.data() + scanned, '\n', end_ - scanned) : nullptr;
    if (lf) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data());
      size_t stop = at;
      if (stop > begin_ && buffer_[stop - 1] == '\r') --stop;
      std::string line(buffer_.data() + begin_, stop - begin_);
      begin_ = at + 1;
      return line;
    }
    if (end_ - begin_ > kMaxHeaderBytes) throw HttpFailure("the answer's header is too long");
    // Kept relative to begin_, which Fill may move.
    const size_t offset = end_ - begin_;
    Fill();
    scanned = begin_ + offset;
  }
}

// Appends to `out`, so that the chunks of a body add up in one string.
void HttpConnection::ReadExactly(std::string& out, size_t count) {
  const size_t start = out.size();
  const size_t buffered = std::min(count, end_ - begin_);
  out.append(buffer_.data() + begin_, buffered);
  begin_ += buffered;
  size_t have = buffered;
  // The rest goes straight into the body, in large reads.
  while (have < count) {
    // TLS data and short remainders go through buffer_. Fill may read past the body there, and the
    // surplus stays for the next reader. The direct read below asks for no more than the body
    // still lacks.
    if (ssl_ || count - have < kReadChunk / 4) {
      Fill();
      const size_t n = std::min(count - have, end_ - begin_);
      out.append(buffer_.data() + begin_, n);
      begin_ += n;
      have += n;
      continue;
    }
    // Grows by at most 16 MiB per read, so a large announced length does not claim its whole
    // memory before the data arrives.
    out.resize(start + have + std::min(count - have, size_t{16} << 20));
    const ssize_t n = ::recv(fd_, out.data() + start + have, out.size() - start - have, 0);
    if (n > 0) {
      have += static_cast<size_t>(n);
      out.resize(start + have);
      continue;
    }
    // Drops the part of the string that the read did not fill.
    out.resize(start + have);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) throw HttpFailure("the server closed the connection");
    if (errno == EAGAIN || errno == EWOULDBLOCK) throw NoAnswer();
    throw HttpFailure("the answer could not be read (" + SystemReason(errno) + ")");
  }
}

HttpAnswer HttpConnection::ReadAnswer(bool& keep) {
  for (;;) {
    const std::string status = ReadLine();
    // "HTTP/1.1 200 OK"
    if (status.size() < 12 || status.compare(0, 7, "HTTP/1.") != 0 || status[8] != ' ' ||
        !std::isdigit(static_cast<unsigned char>(status[9])) ||
        !std::isdigit(static_cast<unsigned char>(status[10])) ||
        !std::isdigit(static_cast<unsigned char>(status[11])))
      throw HttpFailure("the answer is not HTTP");
    HttpAnswer answer;
    answer.status = std::stoi(status.substr(9, 3));
    // HTTP/1.1 keeps the connection unless told otherwise, HTTP/1.0 does not; the Connection
    // header below can reverse either.
    keep = status[7] == '1';
    for (size_t lines = 0;; ++lines) {
      if (lines > kMaxHeaderLines) throw HttpFailure("the answer has too many headers");
      const std::string line = ReadLine();
      if (line.empty()) break;
      const size_t colon = line.find(':');
      if (colon == std::string::npos || colon == 0) throw HttpFailure("the answer is not HTTP");
      answer.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    // A 1xx answer has headers but no body, so the next status line follows directly.
    if (answer.status < 200) continue;  // an interim answer; the real one follows
    const std::string connection = answer.Header("Connection");
    if (EqualNoCase(connection, "close")) keep = false;
    if (EqualNoCase(connection, "keep-alive")) keep = true;
    // These two have no body whatever their headers say; reading one would wait for bytes that do
    // not come.
    if (answer.status == 204 || answer.status == 304) return answer;
    const std::string encoding = answer.Header("Transfer-Encoding");
    // Looked at before Content-Length, which is ignored when the body is chunked.
    if (!encoding.empty()) {
      if (!EqualNoCase(encoding, "chunked")) throw HttpFailure("unknown transfer encoding");
      for (;;) {
        const std::string size = ReadLine();
        size_t used = 0;
        unsigned long long n = 0;
        try {
          // The size is hexadecimal ("1A" is 26), and parsing stops at the first other character,
          // so an extension after ";" is ignored.
          n = std::stoull(size, &used, 16);
        } catch (const std::exception&) {
          throw HttpFailure("a chunk of the answer has no size");
        }
        if (used == 0 || n > (1ull << 32)) throw HttpFailure("a chunk of the answer has no size");
        if (n == 0) {
          // Trailer lines are read and dropped up to the blank line, so that a kept connection
          // stands at the start of the next answer.
          while (!ReadLine().empty()) {
          }
          return answer;
        }
        ReadExactly(answer.body, static_cast<size_t>(n));
        // Each chunk's data ends with a line break of its own, outside the counted size.
        if (!ReadLine().empty()) throw HttpFailure("a chunk of the answer is malformed");
      }
    }
    const std::string length = answer.Header("Content-Length");
    if (length.empty()) {
      // The body runs to the end of the connection.
      keep = false;
      for (;;) {
        answer.body.append(buffer_.data() + begin_, end_ - begin_);
        begin_ = end_;
        try {
          Fill();
        } catch (const HttpFailure&) {
          return answer;
        }
      }
    }
    // At most 15 digits keeps the number well within what stoull can hold.
    if (length.find_first_not_of("0123456789") != std::string::npos || length.size() > 15)
      throw HttpFailure("the answer's length is malformed");
    ReadExactly(answer.body, static_cast<size_t>(std::stoull(length)));
    return answer;
  }
}

HttpAnswer HttpConnection::Exchange(const std::string& method, const std::string& path,
                                    const std::vector<std::pair<std::string, std::string>>& headers,
                                    const std::string& contentType, const std::string& body) {
  std::string head;
  head.reserve(256);
  head.append(method).append(" ").append(path).append(" HTTP/1.1\r\nHost: ");
  head.append(hostHeader_).append("\r\n");
  for (const auto& [name, value] : headers) {
    CheckHeaderText(name);
    CheckHeaderText(value);
    head.append(name).append(": ").append(value).append("\r\n");
  }
  // A POST without a body still announces a length of 0, so the server knows that nothing follows.
  if (!body.empty() || method == "POST") {
    CheckHeaderText(contentType);
    head.append("Content-Type: ").append(contentType).append("\r\n");
    head.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
  }
  head.append("\r\n");
  try {
    // Only an unsent request gets a new connection here; once WriteAll has begun, a failure goes
    // to the caller.
    if (!StillOpen()) {
      Close();
      Open();
    }
    WriteAll(head, body);
    bool keep = true;
    HttpAnswer answer = ReadAnswer(keep);
    if (!keep) Close();
    return answer;
  } catch (const HttpFailure&) {
    // A late answer to this request could otherwise be read as the answer to the next one.
    Close();
    throw;
  }
}

}  // namespace quorix
