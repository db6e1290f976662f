#pragma once
// HttpConnection: one kept HTTP/1.1 connection from a client to the application server, plain or
// over TLS. A request leaves in one write (headers and body together, so that it travels in one
// segment), and the socket itself carries the read and write time limits, so no call waits in a
// poll first: a read sleeps until the answer arrives. A connection the server has closed while it
// was idle is opened again before the next request; a request that was sent is never sent twice
// by this class (whether a lost one may go again is its caller's decision).

#include <openssl/types.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorix {

// The connection could not be opened, or a request or its answer could not be exchanged; what()
// says why ("connection refused", "no answer within 300 s", ...) and stage() where it happened.
class HttpFailure : public std::runtime_error {
 public:
  enum class Stage {
    Connect,      // the name did not resolve or nobody accepted the connection
    Handshake,    // the TLS handshake failed for another reason than the certificate
    Certificate,  // the server's certificate could not be verified
    Exchange,     // the request or its answer
  };
  explicit HttpFailure(const std::string& what, Stage stage = Stage::Exchange,
                       bool timedOut = false)
      : std::runtime_error(what), stage_(stage), timedOut_(timedOut) {}
  Stage stage() const { return stage_; }
  // The request could not be sent, or its answer did not come, within the time limit.
  bool TimedOut() const { return timedOut_; }

 private:
  Stage stage_;
  bool timedOut_;
};

struct HttpAnswer {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The value of header `name` (compared without letter case), or "".
  std::string Header(const std::string& name) const;
};

class HttpConnection {
 public:
  struct Options {
    bool tls = false;
    std::string caCertFile;  // trusted authorities (PEM) for TLS; both empty = the system's
    std::string caCertDir;
    int connectTimeoutSeconds = 10;  // connecting and the TLS handshake
    int ioTimeoutSeconds = 300;      // each read and write of a request and its answer
  };

  // `host` is a name or an address (IPv6 without brackets). Nothing connects yet.
  HttpConnection(std::string host, int port, Options options);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Sends one request and reads its answer. `headers` are extra header lines (name, value);
  // `contentType` and `body` are sent when `body` is not empty or the method is POST. Throws
  // HttpFailure; after a failure the connection is closed and the next request opens a new one.
  HttpAnswer Exchange(const std::string& method, const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& headers,
                      const std::string& contentType, const std::string& body);

  // Changes the read and write limit of the requests that follow.
  void SetIoTimeout(int seconds);

 private:
  void Open();
  void Close();
  bool StillOpen();
  void ApplyTimeouts(int seconds);
  void WriteAll(const std::string& head, const std::string& body);
  HttpFailure NoAnswer() const;
  // Reads more bytes into buffer_ (after end_); throws HttpFailure at the end or on a failure.
  void Fill();
  std::string ReadLine();
  void ReadExactly(std::string& out, size_t count);
  HttpAnswer ReadAnswer(bool& keep);

  std::string host_;
  int port_;
  Options options_;
  std::string hostHeader_;
  int fd_ = -1;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;  // the bytes of buffer_ read but not yet used
};

}  // namespace quorix
