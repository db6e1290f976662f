#include "server/listener.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <thread>

#include <atomic>
#include <chrono>

#include "data/wire_codec.h"
#include "platform/error.h"
#include "platform/log.h"
#include "server/app_server.h"
#include "server/methods/methods.h"
#include "server/secrets.h"
#include "server/server_connection.h"

namespace quorix {

namespace {

std::string ErrorBody(const std::string& message) { return wire::EncodeErrorReply(Error(message)); }

// True for a call that needs no session: the login, and the connection kind sent before it.
bool OpensSession(const wire::Request& request) {
  const auto* call = std::get_if<wire::CallRequest>(&request);
  if (!call) return false;
  const MethodEntry* m = FindMethod(call->method);
  return m && !m->needsSession;
}

}  // namespace

Listener::Listener(ApplicationServer& server, ListenerOptions options)
    : server_(server), options_(std::move(options)) {}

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
  // Lets a client check at connect time that the server answers; it needs no session.
  http_->Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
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
  int port = options_.port;
  if (port == 0) {
    port = http_->bind_to_any_port(options_.host);
    if (port < 0) throw Error("No se pudo escuchar en " + options_.host);
  } else if (!http_->bind_to_port(options_.host, port)) {
    throw Error("No se pudo escuchar en " + options_.host + ":" + std::to_string(port));
  }
  if (*listening != INVALID_SOCKET) ::listen(*listening, SOMAXCONN);
  ended_ = false;
  thread_ = std::thread([this] {
    http_->listen_after_bind();
    ended_ = true;
  });
  // A Stop before the server runs would be lost and its join would wait for ever: Start returns
  // once the server accepts connections.
  while (!http_->is_running() && !ended_) std::this_thread::yield();
  return port;
}

void Listener::Stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) {
    // The workers finish the requests they serve; the statements those wait for are cancelled
    // until every worker is done.
    std::atomic<bool> joined{false};
    std::thread canceller([&] {
      while (!joined) {
        server_.InterruptStatements();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    thread_.join();
    joined = true;
    canceller.join();
  }
  std::lock_guard lock(mutex_);
  sessions_.clear();
}

size_t Listener::SessionCount() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void Listener::DropDeadSessions() {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (!it->second->IsSessionLive()) {
      it = sessions_.erase(it);
      continue;
    }
    // An idle session keeps its login and little more.
    if (it->second->IdleFor() > std::chrono::minutes(1)) it->second->ReleaseMemory();
    ++it;
  }
}

Listener::Answer Listener::Handle(const std::string& contentType, const std::string& token,
                                  const std::string& body, const std::string& peer) {
  if (contentType.rfind("application/cbor", 0) != 0)
    return {415, ErrorBody("El servidor de aplicaciones solo acepta application/cbor"), {}};
  wire::Request request;
  try {
    request = wire::DecodeRequest(body);
  } catch (const std::exception& e) {
    Log(LogLevel::Warning, "request-malformed", {{"address", peer}, {"message", e.what()}});
    return {400, ErrorBody(std::string("Petición mal formada: ") + e.what()), {}};
  }
  std::shared_ptr<ServerConnection> connection;
  if (!token.empty()) {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it != sessions_.end() && it->second->IsSessionLive()) {
      connection = it->second;
    } else if (it != sessions_.end()) {
      sessions_.erase(it);
    }
  }
  if (!connection) {
    if (!OpensSession(request))
      return {401, ErrorBody("La sesión no existe o ha expirado: inicie sesión de nuevo"), {}};
    connection = server_.NewConnection();
    connection->peerAddress = peer;
  }
  std::string reply = wire::Serve(*connection, request);
  if (!token.empty() && connection->HasSession()) return {200, std::move(reply), token};
  if (!token.empty()) {
    // The session ended (CerrarSesion, expiry): its token goes with it.
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it != sessions_.end() && it->second == connection) sessions_.erase(it);
  }
  if (connection->HasSession()) {
    const std::string fresh = RandomToken();
    std::lock_guard lock(mutex_);
    DropDeadSessions();
    sessions_[fresh] = connection;
    return {200, std::move(reply), fresh};
  }
  return {200, std::move(reply), {}};
}

}  // namespace quorix
