#include "network/network_app_server.h"

#include <httplib.h>

#include "data/wire_codec.h"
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
  const bool hasPort = colon != std::string::npos && (!bracketed || rest[colon - 1] == ']');
  if (hasPort) {
    const std::string port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) == 0 ||
        std::stoi(port) > 65535)
      throw Error("Invalid port in application server address \"" + address + "\"");
    return scheme + "://" + rest;
  }
  return scheme + "://" + rest + ":" + std::to_string(NetworkAppServer::kDefaultPort);
}

}  // namespace

NetworkAppServer::NetworkAppServer(const std::string& address, NetworkOptions options)
    : address_(NormaliseAddress(address)) {
  client_ = std::make_unique<httplib::Client>(address_);
  if (!client_->is_valid())
    throw Error("Cannot use the application server address \"" + address + "\"");
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);  // one small request per call: do not wait for Nagle
  client_->set_connection_timeout(options.connectTimeoutSeconds, 0);
  client_->set_read_timeout(options.readTimeoutSeconds, 0);
  client_->set_write_timeout(options.readTimeoutSeconds, 0);
  if (address_.rfind("https://", 0) == 0) {
    client_->enable_server_certificate_verification(true);
    if (!options.caCertFile.empty() || !options.caCertDir.empty())
      client_->set_ca_cert_path(options.caCertFile, options.caCertDir);
  }
}

NetworkAppServer::~NetworkAppServer() {
  // The server keeps a session until told otherwise; a client that is done says so.
  if (session_.empty()) return;
  try {
    client_->set_read_timeout(2, 0);
    std::vector<Variant> none;
    CallMethod(kEndSession, none);
  } catch (const std::exception&) {
    // A server that cannot be reached any more ends the session when it expires.
  }
}

namespace {

[[noreturn]] void Unreachable(const std::string& address, httplib::Error error) {
  std::string reason = httplib::to_string(error);
  if (error == httplib::Error::SSLServerVerification)
    reason = "the server's certificate could not be verified";
  throw Error("Cannot reach the application server at " + address + ": " + reason);
}

}  // namespace

void NetworkAppServer::Ping() {
  auto result = client_->Get("/ping");
  if (!result) Unreachable(address_, result.error());
  if (result->status != 204)
    throw Error("The application server answered HTTP " + std::to_string(result->status));
}

std::string NetworkAppServer::Send(const std::string& body) {
  httplib::Headers headers;
  if (!session_.empty()) headers.emplace(kSessionHeader, session_);
  auto result = client_->Post(kPath, headers, body, kContentType);
  if (!result) Unreachable(address_, result.error());
  const std::string token = result->get_header_value(kSessionHeader);
  if (!token.empty()) session_ = token;
  const bool cbor = result->get_header_value("Content-Type").rfind(kContentType, 0) == 0;
  if (result->status == 200 && cbor) return result->body;
  if (cbor && !result->body.empty()) {
    // An error answer: decoding it throws the server's error.
    std::vector<Variant> ignored;
    wire::DecodeCallReply(result->body, ignored);
  }
  throw Error("The application server answered HTTP " + std::to_string(result->status));
}

DataPacket NetworkAppServer::GetRecords(const std::string& provider, const std::string& commandText,
                                        const std::vector<ParamValue>& params) {
  return wire::DecodeOpenReply(
      Send(wire::EncodeRequest(wire::OpenRequest{provider, commandText, params})));
}

std::vector<UpdateError> NetworkAppServer::ApplyUpdates(const std::string& provider,
                                                        const std::string& commandText,
                                                        const Delta& delta, int maxErrors) {
  return wire::DecodeApplyReply(
      Send(wire::EncodeRequest(wire::ApplyRequest{provider, commandText, delta, maxErrors})));
}

Variant NetworkAppServer::CallMethod(const std::string& method, std::vector<Variant>& args) {
  return wire::DecodeCallReply(Send(wire::EncodeRequest(wire::CallRequest{method, args})), args);
}

SDCOMConnection::TransportFactory NetworkAppServer::Transport(NetworkOptions options) {
  return [options](const SDCOMConnection& connection) -> std::unique_ptr<IAppServer> {
    std::string host = connection.ComputerName();
    host.erase(0, host.find_first_not_of(" \t"));
    host.erase(host.find_last_not_of(" \t") + 1);
    auto server = std::make_unique<NetworkAppServer>(host.empty() ? "localhost" : host, options);
    server->Ping();
    return server;
  };
}

}  // namespace quorix
