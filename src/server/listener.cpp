#include "server/listener.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <thread>

#include "data/wire_codec.h"
#include "platform/error.h"
#include "platform/log.h"
#include "server/app_server.h"
#include "server/http_serving.h"
#include "server/methods/methods.h"
#include "server/secrets.h"
#include "server/server_connection.h"
#include "server/session_store.h"

namespace quorix {

namespace {

std::string ErrorBody(const std::string& message) { return wire::EncodeErrorReply(Error(message)); }

// True for a method that needs no session: the login, and the connection kind sent before it.
bool OpensSession(const std::string& method) {
  const MethodEntry* m = method.empty() ? nullptr : FindMethod(method);
  return m && !m->needsSession;
}

constexpr const char* kEndSession = "CerrarSesion";

// Marks a connection busy with a request until Release or the end of the object; a connection
// that is busy already is not taken.
class InFlight {
 public:
  using Busy = std::map<const ServerConnection*, bool>;  // true: the client ended the session
  InFlight(std::mutex& mutex, Busy& busy, const ServerConnection* connection)
      : mutex_(mutex), busy_(busy), connection_(connection) {
    std::lock_guard lock(mutex_);
    taken_ = busy_.emplace(connection_, false).second;
  }
  ~InFlight() { Release(); }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
  bool Taken() const { return taken_; }
  // Ends the mark; true when the client ended the session meanwhile.
  bool Release() {
    if (!taken_) return false;
    taken_ = false;
    std::lock_guard lock(mutex_);
    const bool ended = busy_[connection_];
    busy_.erase(connection_);
    return ended;
  }

 private:
  std::mutex& mutex_;
  Busy& busy_;
  const ServerConnection* connection_;
  bool taken_ = false;
};

}  // namespace

Listener::Listener(ApplicationServer& server, ListenerOptions options)
    : server_(server), options_(std::move(options)), decoded_(options_.maxRequestsMemoryBytes) {}

Listener::~Listener() { Stop(); }

int Listener::Start() {
  if (UsesTls() != !options_.tlsKey.empty()) throw Error("TLS necesita el certificado y la llave");
  // A statement whose client has gone is cancelled.
  http_ =
      MakeGuardedServer(options_.limits, options_.tlsCert, options_.tlsKey,
                        [this](std::thread::id worker) { server_.InterruptStatementsOf(worker); });
  if (!http_) throw Error("No se pudo cargar el certificado o la llave TLS");
  http_->set_payload_max_length(options_.maxBodyBytes);
  http_->set_tcp_nodelay(true);
  // Lets a client check at connect time that the server answers, and a load balancer that it
  // serves (204) or is stopping (503); it needs no session.
  http_->Get("/ping", [this](const httplib::Request&, httplib::Response& res) {
    res.status = stopping_ ? 503 : 204;
  });
  if (options_.web) {
    http_->Get(std::string(kWebPrefix) + ".*",
               [this](const httplib::Request& req, httplib::Response& res) {
                 WebRequest request{req.path, {}, req.get_header_value("Cookie"), UsesTls()};
                 for (const auto& [key, value] : req.params) request.query.emplace(key, value);
                 WebAnswer a = options_.web(request);
                 res.status = a.status;
                 for (const auto& [name, value] : a.headers) res.set_header(name, value);
                 res.set_content(std::move(a.body), a.contentType);
               });
  }
  http_->Post("/rpc", [this](const httplib::Request& req, httplib::Response& res) {
    Answer a = Handle(req.get_header_value("Content-Type"), req.get_header_value(kSessionHeader),
                      req.body, req.remote_addr);
    res.status = a.status;
    if (!a.token.empty()) res.set_header(kSessionHeader, a.token);
    // The answer's bytes are handed over, not copied.
    res.body = std::move(a.body);
    res.set_header("Content-Type", "application/cbor");
  });
  // The HTTP library listens with a backlog of 5, so clients that connect together overflow it and
  // some of them are never answered; the listening socket gets the system's backlog once bound.
  // Its default options also share the port (SO_REUSEPORT), which would let a second server bind
  // beside a running one and take half of its logins: the address may be reused after a restart,
  // the port never shared.
  auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
  http_->set_socket_options([listening](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    *listening = sock;
  });
  const int port = BindHttpServer(*http_, options_.host, options_.port);
  if (*listening != INVALID_SOCKET) ::listen(*listening, SOMAXCONN);
  thread_ = ServeOnThread(*http_);
  return port;
}

void Listener::Stop() {
  stopping_ = true;
  if (http_) http_->stop();
  if (thread_.joinable()) {
    // The workers finish the requests they serve; once the grace has passed, the statements
    // those wait for are cancelled until every worker is done.
    std::mutex mutex;
    std::condition_variable done;
    bool joined = false;
    std::thread canceller([&] {
      std::unique_lock lock(mutex);
      if (done.wait_for(lock, std::chrono::seconds(options_.stopGraceSeconds),
                        [&] { return joined; }))
        return;
      while (!done.wait_for(lock, std::chrono::milliseconds(50), [&] { return joined; }))
        server_.InterruptStatements();
    });
    thread_.join();
    {
      std::lock_guard lock(mutex);
      joined = true;
    }
    done.notify_all();
    canceller.join();
  }
  std::lock_guard lock(mutex_);
  for (const auto& [token, connection] : sessions_) {
    try {
      connection->Suspend();
    } catch (const std::exception& e) {
      Log(LogLevel::Warning, "session-suspend-failed", {{"message", e.what()}});
    }
  }
  sessions_.clear();
}

size_t Listener::SessionCount() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void Listener::DropDeadSessions() {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (!it->second->IsSessionLive()) {
      // Let go of, not ended: it may go on on another server on the same database.
      it->second->Suspend();
      it = sessions_.erase(it);
      continue;
    }
    // An idle session keeps its login and little more.
    if (it->second->IdleFor() > std::chrono::minutes(1)) it->second->ReleaseMemory();
    ++it;
  }
}

std::shared_ptr<ServerConnection> Listener::SessionOf(const std::string& token,
                                                      const std::string& peer) {
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it != sessions_.end()) {
      if (it->second->IsSessionLive()) return it->second;
      // Idle here, the session may have gone on on another server: the database says.
      it->second->Suspend();
      sessions_.erase(it);
    }
  }
  std::optional<Session> kept;
  try {
    ConnectionPool::Lease db = server_.Pool().Acquire();
    kept = LoadSession(*db, token, server_.RealNow(), server_.Settings().sessionIdleMinutes);
  } catch (const std::exception& e) {
    Log(LogLevel::Warning, "session-not-resumed", {{"message", e.what()}});
  }
  if (!kept) return nullptr;
  auto connection = server_.NewConnection();
  connection->peerAddress = peer;
  Log(LogLevel::Info, "session-resumed",
      {{"user", kept->user}, {"session", std::to_string(kept->id)}, {"address", peer}});
  connection->StartSession(std::move(*kept));
  std::lock_guard lock(mutex_);
  // Another request of the same client may have resumed it meanwhile: one connection per session,
  // and this one lets go of it without ending it.
  const auto [it, added] = sessions_.emplace(token, connection);
  if (!added) connection->Suspend();
  return it->second;
}

Listener::Answer Listener::Handle(const std::string& contentType, const std::string& token,
                                  const std::string& body, const std::string& peer) {
  if (contentType.rfind("application/cbor", 0) != 0)
    return {415, ErrorBody("El servidor de aplicaciones solo acepta application/cbor"), {}};
  const auto malformed = [&](const std::exception& e) -> Answer {
    Log(LogLevel::Warning, "request-malformed", {{"address", peer}, {"message", e.what()}});
    const int status = dynamic_cast<const cbor::BudgetError*>(&e) ? 413 : 400;
    return {status, ErrorBody(std::string("Petición mal formada: ") + e.what()), {}};
  };
  std::shared_ptr<ServerConnection> connection;
  if (!token.empty()) connection = SessionOf(token, peer);
  // Without a session only a login is read, and only one of a login's size: nothing of a body
  // is built before the session is known.
  if (!connection) {
    if (body.size() > options_.maxLoginBodyBytes)
      return {
          413, ErrorBody("Petición demasiado grande sin una sesión: inicie sesión primero"), {}};
    std::string method;
    try {
      method = wire::PeekMethod(body);
    } catch (const std::exception& e) {
      return malformed(e);
    }
    if (!OpensSession(method))
      return {401, ErrorBody("La sesión no existe o ha expirado: inicie sesión de nuevo"), {}};
    connection = server_.NewConnection();
    connection->peerAddress = peer;
  }
  // A session answers one request at a time; another one sent meanwhile is refused rather than
  // left to hold a worker while it waits.
  InFlight inFlight(mutex_, busy_, connection.get());
  if (!inFlight.Taken()) {
    // A client that is done ends its session while an answer it gave up on is still being
    // worked out: the session ends once that request is answered.
    std::string method;
    try {
      method = wire::PeekMethod(body);
    } catch (const std::exception& e) {
      return malformed(e);
    }
    if (method != kEndSession)
      return {409, ErrorBody("La sesión ya tiene una petición en curso: espere su respuesta"), {}};
    bool marked = false;
    {
      std::lock_guard lock(mutex_);
      if (const auto it = busy_.find(connection.get()); it != busy_.end())
        marked = it->second = true;
    }
    // That request has been answered meanwhile: the session ends now.
    if (!marked) {
      std::vector<Variant> none;
      connection->CallMethod(kEndSession, none);
      std::lock_guard lock(mutex_);
      if (const auto it = sessions_.find(token); it != sessions_.end() && it->second == connection)
        sessions_.erase(it);
    }
    return {200, wire::EncodeCallReply(Variant(), {}), {}};
  }
  // Another server on the same database may have served the session since this one last did.
  bool live = true;
  try {
    live = connection->Refresh();
  } catch (const std::exception& e) {
    return {200, wire::EncodeErrorReply(Error(e.what())), {}};
  }
  if (!live) {
    std::lock_guard lock(mutex_);
    if (const auto it = sessions_.find(token); it != sessions_.end() && it->second == connection)
      sessions_.erase(it);
    return {401, ErrorBody("La sesión no existe o ha expirado: inicie sesión de nuevo"), {}};
  }
  // What the request is decoded into counts until its answer is made.
  cbor::Allowance allowance(&decoded_, options_.maxRequestMemoryBytes);
  wire::Request request;
  try {
    request = wire::DecodeRequest(body, &allowance);
  } catch (const std::exception& e) {
    return malformed(e);
  }
  connection->requestId = wire::RequestIdOf(request);
  std::string reply = wire::Serve(*connection, request);
  connection->requestId.clear();
  if (inFlight.Release()) {
    std::vector<Variant> none;
    connection->CallMethod(kEndSession, none);
  }
  if (!token.empty() && connection->HasSession()) return {200, std::move(reply), token};
  if (!token.empty()) {
    // The session ended (CerrarSesion, expiry): its token goes with it.
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it != sessions_.end() && it->second == connection) sessions_.erase(it);
  }
  if (connection->HasSession()) {
    const std::string fresh = RandomToken();
    try {
      connection->RecordToken(fresh);
    } catch (const std::exception& e) {
      // The session works on this server; only a restart would not resume it.
      Log(LogLevel::Warning, "session-token-not-kept", {{"message", e.what()}});
    }
    std::lock_guard lock(mutex_);
    DropDeadSessions();
    sessions_[fresh] = connection;
    return {200, std::move(reply), fresh};
  }
  return {200, std::move(reply), {}};
}

}  // namespace quorix
