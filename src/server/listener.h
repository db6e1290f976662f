#pragma once
// Listener: the application server on a TCP port (qz serve, qz-appserver). Every request is
// "POST /rpc" with a CBOR body of data/wire_codec.h; a successful "ProgramLogin" answers with the
// header "X-Quorix-Session", and every later request of that client carries it. Each token maps
// to its own ServerConnection, so network clients get exactly what bridge clients get; a token
// the listener does not know is looked up by its hash in QZ_SESION, so that a session outlives
// the server that opened it. The
// session is found from the header before the body is decoded, a session answers one request at
// a time, and the decoded values of a request are bounded in memory.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "data/cbor.h"
#include "server/guarded_http_server.h"
#include "server/web_route.h"

namespace httplib {
class Server;
}

namespace quorix {

class ApplicationServer;
class ServerConnection;

struct ListenerOptions {
  std::string host = "127.0.0.1";
  int port = 8211;      // 0 picks a free port
  std::string tlsCert;  // PEM certificate and key: HTTPS when both are given
  std::string tlsKey;
  size_t maxBodyBytes = 64u << 20;
  // A request without a session (a login) is at most this long.
  size_t maxLoginBodyBytes = 64u << 10;
  // The memory the values of one request may take once decoded, and of all the requests being
  // answered at once.
  uint64_t maxRequestMemoryBytes = 128u << 20;
  uint64_t maxRequestsMemoryBytes = 512u << 20;
  ConnectionLimits limits;
  // On Stop the requests being answered get this long to finish before their statements are
  // cancelled.
  int stopGraceSeconds = 30;
  // The indicator web pages, served under kWebPrefix when set.
  WebPages web;
};

class Listener {
 public:
  Listener(ApplicationServer& server, ListenerOptions options);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Binds and starts serving on a thread of its own; returns the bound port. Throws Error when
  // the certificate or key cannot be loaded or the address cannot be bound.
  int Start();
  // Stops accepting connections, lets the requests being answered finish (cancelling their
  // statements once the grace of the options has passed) and lets go of the sessions without
  // ending them: they are kept in the database, where the next server resumes them.
  void Stop();
  bool UsesTls() const { return !options_.tlsCert.empty(); }
  // Number of live network sessions.
  size_t SessionCount();

  static constexpr const char* kSessionHeader = "X-Quorix-Session";

 private:
  struct Answer {
    int status;
    std::string body;
    std::string token;
  };
  Answer Handle(const std::string& contentType, const std::string& token, const std::string& body,
                const std::string& peer);
  void DropDeadSessions();
  // The connection of the session the token names: the one in memory, or one resumed from the
  // database; null when there is none or it has ended.
  std::shared_ptr<ServerConnection> SessionOf(const std::string& token, const std::string& peer);

  ApplicationServer& server_;
  ListenerOptions options_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<ServerConnection>> sessions_;
  cbor::MemoryPool decoded_;  // what the requests being answered were decoded into
  // Connections answering a request; true for those whose client ended the session meanwhile.
  std::map<const ServerConnection*, bool> busy_;
};

}  // namespace quorix
