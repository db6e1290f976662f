#include "network/network_app_server.h"

#include <openssl/rand.h>

#include "data/wire_codec.h"
#include "network/http_connection.h"
#include "platform/error.h"

namespace quorix {

namespace {

constexpr const char* kPath = "/rpc";
constexpr const char* kContentType = "application/cbor";
constexpr const char* kSessionHeader = "X-Quorix-Session";

// "host[:port]" with an optional scheme -> "scheme://host:port".
std::string NormaliseAddress(const std::string& address) {
  std::string rest = address;
  std::string scheme = "http";
  const size_t sep = rest.find("://");
  if (sep != std::string::npos) {
    scheme = rest.substr(0, sep);
    rest = rest.substr(sep + 3);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https")
      throw Error("Unsupported application server address \"" + address + "\"");
  }
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty() || rest.find_first_of("/ \t?#@") != std::string::npos)
    throw Error("Invalid application server address \"" + address + "\"");
  const size_t colon = rest.rfind(':');
  const bool bracketed = rest.front() == '[';
  // In [::1] the last colon lies inside the brackets and does not start a port; in [::1]:9000 it
  // follows the closing bracket and does.
  const bool hasPort = colon != std::string::npos && (!bracketed || rest[colon - 1] == ']');
  if (hasPort) {
    const std::string port = rest.substr(colon + 1);
    // The length and digit tests must come first: they leave at most five digits, which stoi can
    // convert without throwing.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
        std::stoi(port) > 65535)
      throw Error("Invalid port in application server address \"" + address + "\"");
    return scheme + "://" + rest;
  }
  return scheme + "://" + rest + ":" + std::to_string(NetworkAppServer::kDefaultPort);
}

// A request id for a write: 16 random bytes as hexadecimal text.
std::string NewRequestId() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw Error("No random bytes for a request id");
  static const char* digits = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) id += {digits[b >> 4], digits[b & 15]};
  return id;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The method a retry could apply twice: a login sent again opens a second session.
bool IsLogin(const std::string& method) { return Lower(method) == "programlogin"; }

// A proxy's own answer (not the server's, which is CBOR) that the server it chose went away
// before answering.
bool ServerWentAway(const HttpAnswer& answer) {
  return (answer.status == 502 || answer.status == 503) &&
         answer.Header("Content-Type").rfind(kContentType, 0) != 0;
}

// Methods that write and carry a request id, so that a retry applies them once.
bool Writes(const std::string& method) { return Lower(method) == "ejecutarsql"; }

}  // namespace

NetworkAppServer::NetworkAppServer(const std::string& address, NetworkOptions options)
    : address_(NormaliseAddress(address)), options_(options) {
  const size_t hostAt = address_.find("://") + 3;
  const size_t colon = address_.rfind(':');
  std::string host = address_.substr(hostAt, colon - hostAt);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (host.empty()) throw Error("Invalid application server address \"" + address + "\"");
  HttpConnection::Options http;
  http.tls = address_.rfind("https://", 0) == 0;
  http.caCertFile = options.caCertFile;
  http.caCertDir = options.caCertDir;
  http.connectTimeoutSeconds = options.connectTimeoutSeconds;
  http.ioTimeoutSeconds = options.readTimeoutSeconds;
  host_ = host;
  port_ = std::stoi(address_.substr(colon + 1));
  try {
    http_ = std::make_unique<HttpConnection>(host, port_, http);
  } catch (const HttpFailure&) {
    throw Error("Cannot use the application server address \"" + address + "\"");
  }
}

NetworkAppServer::~NetworkAppServer() {
  // The server keeps a session until told otherwise; a client that is done says so.
  if (session_.empty()) return;
  try {
    // A short limit, so that a silent server does not hold up the destructor for the usual read
    // time.
    http_->SetIoTimeout(2);
    std::vector<Variant> none;
    CallMethod(kEndSession, none);
  } catch (const std::exception&) {
    // A server that cannot be reached any more ends the session when it expires.
  }
}

void NetworkAppServer::Unreachable(const HttpFailure& failure) const {
  // A server of the other scheme closes a plain request without a word, or answers a TLS
  // handshake with plain text: a second look with the other scheme tells the user what to write.
  const bool tls = address_.rfind("https://", 0) == 0;
  const bool telling = tls ? failure.stage() == HttpFailure::Stage::Handshake
                           : failure.stage() == HttpFailure::Stage::Exchange;
  if (telling) {
    HttpConnection::Options probe;
    probe.tls = !tls;
    probe.caCertFile = options_.caCertFile;
    probe.caCertDir = options_.caCertDir;
    probe.connectTimeoutSeconds = probe.ioTimeoutSeconds = 2;
    bool otherScheme = false;
    try {
      HttpConnection(host_, port_, probe).Exchange("GET", "/ping", {}, {}, {});
      otherScheme = true;
    } catch (const HttpFailure& second) {
      // An unverified certificate still shows that the server speaks TLS.
      otherScheme = second.stage() == HttpFailure::Stage::Certificate;
    }
    if (otherScheme) {
      const std::string hostPort = address_.substr(address_.find("://") + 3);
      throw Error("El servidor de aplicaciones en " + hostPort +
                  (tls ? " no usa TLS: escriba su dirección como http://"
                       : " usa TLS: escriba su dirección como https://") +
                  hostPort);
    }
  }
  throw Error("Cannot reach the application server at " + address_ + ": " + failure.what());
}

void NetworkAppServer::Ping() {
  HttpAnswer answer;
  try {
    answer = http_->Exchange("GET", "/ping", {}, {}, {});
  } catch (const HttpFailure& failure) {
    Unreachable(failure);
  }
  if (answer.status != 204)
    throw Error("The application server answered HTTP " + std::to_string(answer.status));
}

std::string NetworkAppServer::Send(const std::string& body, bool retry) {
  HttpAnswer answer;
  for (int attempt = 0;; ++attempt) {
    try {
      if (session_.empty()) {
        answer = http_->Exchange("POST", kPath, {}, kContentType, body);
      } else {
        answer = http_->Exchange("POST", kPath, {{kSessionHeader, session_}}, kContentType, body);
      }
    } catch (const HttpFailure& failure) {
      // The connection was lost with the request or its answer (the server restarted, a network
      // failure): a read, or a write with its request id, goes once more on a new connection.
      const bool lost = failure.stage() == HttpFailure::Stage::Exchange && !failure.TimedOut();
      if (!retry || !lost || attempt > 0) Unreachable(failure);
      continue;
    }
    // Behind a proxy the request goes once more as well, to another server.
    if (!retry || attempt > 0 || !ServerWentAway(answer)) break;
  }
  std::string token = answer.Header(kSessionHeader);
  if (!token.empty()) session_ = std::move(token);
  const bool cbor = answer.Header("Content-Type").rfind(kContentType, 0) == 0;
  if (answer.status == 200 && cbor) return std::move(answer.body);
  if (cbor && !answer.body.empty()) {
    // An error answer: decoding it throws the server's error.
    std::vector<Variant> ignored;
    wire::DecodeCallReply(answer.body, ignored);
  }
  throw Error("The application server answered HTTP " + std::to_string(answer.status));
}

DataPacket NetworkAppServer::GetRecords(const std::string& provider, const std::string& commandText,
                                        const std::vector<ParamValue>& params) {
  return wire::DecodeOpenReply(
      Send(wire::EncodeRequest(wire::OpenRequest{provider, commandText, params}), true));
}

std::vector<UpdateError> NetworkAppServer::ApplyUpdates(const std::string& provider,
                                                        const std::string& commandText,
                                                        const Delta& delta, int maxErrors) {
  return wire::DecodeApplyReply(Send(wire::EncodeRequest(wire::ApplyRequest{
                                         provider, commandText, delta, maxErrors, NewRequestId()}),
                                     true));
}

Variant NetworkAppServer::CallMethod(const std::string& method, std::vector<Variant>& args) {
  const std::string id = Writes(method) ? NewRequestId() : std::string();
  return wire::DecodeCallReply(
      Send(wire::EncodeRequest(wire::CallRequest{method, args, id}), !IsLogin(method)), args);
}

SDCOMConnection::TransportFactory NetworkAppServer::Transport(NetworkOptions options) {
  // The options are captured by value because the factory is used after this call has returned.
  return [options](const SDCOMConnection& connection) -> std::unique_ptr<IAppServer> {
    std::string host = connection.ComputerName();
    // A blank name ends up empty: the first erase gets npos as its count and clears the string,
    // and in the second npos + 1 wraps to 0.
    host.erase(0, host.find_first_not_of(" \t"));
    host.erase(host.find_last_not_of(" \t") + 1);
    auto server = std::make_unique<NetworkAppServer>(host.empty() ? "localhost" : host, options);
    // Construction connects nothing, so the ping makes an unreachable server fail here and not at
    // the first data call.
    server->Ping();
    return server;
  };
}

}  // namespace quorix
