#pragma once
// NetworkAppServer: the network transport to the application server (qz-appserver). One object
// is one client connection: an HTTP/1.1 keep-alive connection and the session it opened.
//
// The HTTP shape, which the server's listener implements the same way:
//   - Every request is "POST /rpc" with "Content-Type: application/cbor"; the body is one
//     request of data/wire_codec.h (open, apply or call).
//   - The answer is "Content-Type: application/cbor" with one answer of wire_codec.h.
//   - Sessions: the answer to a successful "ProgramLogin" call carries the header
//     "X-Quorix-Session: <token>". The client sends that header on every later request. The
//     token is a secret: it is never logged or shown.
//   - Status codes: 200 for every answer the server could produce, including error answers
//     ({"ok":false,...}: an unknown method, a refused statement, a refused login); 400 when the
//     body is no well-formed request; 401 when the call needs a session and the header is
//     missing, unknown or expired; 413 when the body is larger than the server accepts; 415 for
//     another content type; 500 for a failure of the server itself. A 4xx/5xx answer should carry
//     a CBOR error answer with the reason; the client raises it, or "The application server
//     answered HTTP <status>" when there is none.
//   - The end: a client that is done calls "CerrarSesion" (the destructor does), and the token
//     is no longer valid.
//   - Retries: a write (an apply, an "EjecutarSQL" call) carries a request id of its own; when
//     the connection is lost with a request or its answer, the request is sent once more on a new
//     connection, a write with the same id (the server applies it once). A login is not sent
//     again, nor a request whose answer did not come in time.
//   - Addresses: "host", "host:port", "http://host[:port]" or "https://host[:port]"; the default
//     port is 8211. "https" uses TLS and verifies the server's certificate and host name against
//     the system's trusted authorities, or the authority file given in the options.

#include <memory>
#include <string>

#include "data/app_server.h"
#include "data/dcom_connection.h"

namespace quorix {

class HttpConnection;
class HttpFailure;

struct NetworkOptions {
  std::string caCertFile;  // trusted authorities (PEM) for https; empty = the system's
  std::string caCertDir;
  int connectTimeoutSeconds = 10;
  int readTimeoutSeconds = 300;  // a long statement may take a while
};

class NetworkAppServer : public IAppServer {
 public:
  static constexpr int kDefaultPort = 8211;
  // The server method that ends the session; sent when the object is destroyed.
  static constexpr const char* kEndSession = "CerrarSesion";
  // Throws Error for an address that does not read (the connection itself opens on the first
  // request).
  explicit NetworkAppServer(const std::string& address, NetworkOptions options = {});
  ~NetworkAppServer() override;

  DataPacket GetRecords(const std::string& provider, const std::string& commandText,
                        const std::vector<ParamValue>& params) override;
  std::vector<UpdateError> ApplyUpdates(const std::string& provider, const std::string& commandText,
                                        const Delta& delta, int maxErrors) override;
  Variant CallMethod(const std::string& method, std::vector<Variant>& args) override;

  // Opens the connection and checks that the server answers (GET /ping), so that an unreachable
  // server fails when connecting rather than on the first call. Throws Error.
  void Ping();

  // Whether a session token has been received.
  bool HasSession() const { return !session_.empty(); }

  // A transport for SDCOMConnection: a NetworkAppServer on the connection's computer name
  // (localhost when it is empty), pinged once so that connecting fails for a server that does
  // not answer.
  static SDCOMConnection::TransportFactory Transport(NetworkOptions options = {});

 private:
  // Sends one request body and returns the answer body, sending it once more after a lost
  // connection when `retry`; throws Error for transport failures and for answers that are no
  // CBOR error answer.
  std::string Send(const std::string& body, bool retry);
  // Throws Error for a transport failure: "Cannot reach ...", or, when the server speaks the other
  // scheme (TLS to an http:// address, plain HTTP to an https:// one), which address to use.
  [[noreturn]] void Unreachable(const HttpFailure& failure) const;

  std::string address_;
  std::string host_;
  int port_ = 0;
  NetworkOptions options_;
  std::unique_ptr<HttpConnection> http_;
  std::string session_;
};

}  // namespace quorix
