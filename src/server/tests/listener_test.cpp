#include "server/listener.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "data/wire_codec.h"
#include "network/network_app_server.h"
#include "platform/error.h"
#include "platform/log.h"
#include "server/secrets.h"
#include "testing/test_backend.h"
#include "testing/test_certificate.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(ListenerTest) = ServerTest;

TEST_P(QZ_SUITE(ListenerTest), AnswersBadRequestsWithTheirStatus) {
  Connect();  // starts the listener
  httplib::Client http("127.0.0.1", port_);
  const std::string call = wire::EncodeRequest(wire::CallRequest{"BuscarFechaServidor", {}, {}});
  EXPECT_EQ(http.Post("/rpc", call, "application/cbor")->status, 401);
  EXPECT_EQ(
      http.Post("/rpc", {{Listener::kSessionHeader, "forged"}}, call, "application/cbor")->status,
      401);
  EXPECT_EQ(http.Post("/rpc", call, "application/json")->status, 415);
  EXPECT_EQ(http.Post("/rpc", "not cbor", "application/cbor")->status, 400);
  auto refused = http.Post("/rpc", call, "application/cbor");
  std::vector<Variant> args;
  EXPECT_THROW(wire::DecodeCallReply(refused->body, args), Error);
}

// A second server on the port of a running one is refused instead of sharing its logins.
TEST_P(QZ_SUITE(ListenerTest), APortInUseIsRefused) {
  Connect();
  ListenerOptions options;
  options.port = 0;
  Listener first(*server_, options);
  options.port = first.Start();
  Listener second(*server_, options);
  try {
    second.Start();
    ADD_FAILURE() << "a second listener bound port " << options.port;
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "No se pudo escuchar en 127.0.0.1:" + std::to_string(options.port));
  }
}

TEST_P(QZ_SUITE(ListenerTest), LoginGivesATokenThatKeepsTheSession) {
  auto client = LoggedIn();
  EXPECT_TRUE(static_cast<NetworkAppServer&>(*client).HasSession());
  EXPECT_EQ(listener_->SessionCount(), 1u);
  auto other = Connect();
  std::string error;
  EXPECT_EQ(Login(*other, "ANA", "wrong-password", 1, nullptr, &error), 1);
  EXPECT_EQ(listener_->SessionCount(), 1u);  // a refused login opens nothing
  std::vector<Variant> none;
  EXPECT_EQ(client->CallMethod("BuscarFechaServidor", none).Type(), VarType::DateTime);
}

TEST_P(QZ_SUITE(ListenerTest), AClientThatIsDoneEndsItsSession) {
  {
    auto client = LoggedIn();
    EXPECT_EQ(listener_->SessionCount(), 1u);
  }
  EXPECT_EQ(listener_->SessionCount(), 0u);  // the transport ended it when destroyed
  httplib::Client http("127.0.0.1", port_);
  wire::CallRequest login{
      "ProgramLogin",
      {VarArrayOf({Variant("h"), Variant("ANA"), Variant("clave-ana-1"), Variant("C"), Variant(1),
                   Variant("QZelmi"), Variant("127.0.0.1"), Variant("DCOM")}),
       Variant(VariantArray(0, -1)), Variant(std::string())},
      {}};
  auto answer = http.Post("/rpc", wire::EncodeRequest(login), "application/cbor");
  const std::string token = answer->get_header_value(Listener::kSessionHeader);
  ASSERT_FALSE(token.empty());
  const httplib::Headers headers{{Listener::kSessionHeader, token}};
  EXPECT_EQ(
      http.Post("/rpc", headers, wire::EncodeRequest(wire::CallRequest{"CerrarSesion", {}, {}}),
                "application/cbor")
          ->status,
      200);
  EXPECT_EQ(listener_->SessionCount(), 0u);
  const std::string date = wire::EncodeRequest(wire::CallRequest{"BuscarFechaServidor", {}, {}});
  EXPECT_EQ(http.Post("/rpc", headers, date, "application/cbor")->status, 401);
}

// The database keeps the hash of a session's token, never the token; a listener that did not
// open the session resumes it from there.
TEST_P(QZ_SUITE(ListenerTest), ASessionOutlivesItsListenerAndItsTokenIsKeptHashed) {
  Connect();
  wire::CallRequest login{
      "ProgramLogin",
      {VarArrayOf({Variant("h"), Variant("ANA"), Variant("clave-ana-1"), Variant("C"), Variant(1),
                   Variant("QZelmi"), Variant("127.0.0.1"), Variant("DCOM")}),
       Variant(VariantArray(0, -1)), Variant(std::string())},
      {}};
  const std::string token = httplib::Client("127.0.0.1", port_)
                                .Post("/rpc", wire::EncodeRequest(login), "application/cbor")
                                ->get_header_value(Listener::kSessionHeader);
  ASSERT_FALSE(token.empty());
  const auto kept = OpenDatabase(target_)->Query("SELECT * FROM QZ_SESION").rows;
  ASSERT_EQ(kept.size(), 1u);
  bool hashed = false;
  for (const Variant& v : kept[0]) {
    EXPECT_EQ(VarToStr(v).find(token), std::string::npos);
    hashed = hashed || VarToStr(v) == TokenHash(token);
  }
  EXPECT_TRUE(hashed);
  DropNetworkSessions();
  Connect();  // a new listener
  const std::string date = wire::EncodeRequest(wire::CallRequest{"BuscarFechaServidor", {}, {}});
  httplib::Client http("127.0.0.1", port_);
  const httplib::Headers headers{{Listener::kSessionHeader, token}};
  EXPECT_EQ(http.Post("/rpc", headers, date, "application/cbor")->status, 200);
  EXPECT_EQ(listener_->SessionCount(), 1u);
  const httplib::Headers forged{{Listener::kSessionHeader, TokenHash(token)}};
  EXPECT_EQ(http.Post("/rpc", forged, date, "application/cbor")->status, 401);
}

// A connection from `source` that sends the start of a request and then nothing.
int SlowConnection(const char* source, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &from.sin_addr);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  const std::string start = "POST /rpc HTTP/1.1\r\nHost: x\r\nContent-Type: application/cbor\r\n";
  EXPECT_EQ(::send(fd, start.data(), start.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(start.size()));
  return fd;
}

// True when the server closed the connection within `ms` milliseconds.
bool ClosedWithin(int fd, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char buffer[512];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return false;
    if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return true;  // an error answer may come first
  }
}

// Connections that never finish their request hold at most their address's share of the
// workers, and no worker for longer than the read limits; other clients are served meanwhile.
TEST_P(QZ_SUITE(ListenerTest), SlowClientsDoNotKeepOthersOut) {
  StartServer();
  ListenerOptions options;
  options.port = 0;
  options.limits.workers = 4;
  options.limits.perAddress = 2;
  // Long enough that the two let in are still held when the others have been turned away.
  options.limits.idleReadSeconds = 3;
  options.limits.requestSeconds = 4;
  Listener listener(*server_, options);
  const int port = listener.Start();
  std::vector<int> slow;
  for (int i = 0; i < 5; ++i) slow.push_back(SlowConnection("127.0.0.2", port));
  NetworkAppServer client("127.0.0.1:" + std::to_string(port));
  ASSERT_EQ(Login(client, "ANA", "clave-ana-1", 1), 0);
  EXPECT_EQ(Rows(client, "SELECT COUNT(*) FROM GN_EMPRE")[0][0].AsInteger(), 2);
  // The three beyond the address's two connections are closed as they come; the test waits for
  // those closes (a bound, not a pause), then finds exactly two still held.
  std::vector<bool> closed(slow.size(), false);
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  size_t turnedAway = 0;
  while (turnedAway < 3 && std::chrono::steady_clock::now() < bound) {
    for (size_t i = 0; i < slow.size(); ++i)
      if (!closed[i] && ClosedWithin(slow[i], 0)) {
        closed[i] = true;
        ++turnedAway;
      }
    if (turnedAway < 3) {
      std::vector<pollfd> open;
      for (size_t i = 0; i < slow.size(); ++i)
        if (!closed[i]) open.push_back({slow[i], POLLIN, 0});
      ::poll(open.data(), open.size(), 100);
    }
  }
  EXPECT_EQ(turnedAway, 3u);
  size_t held = 0;
  for (size_t i = 0; i < slow.size(); ++i)
    if (!closed[i] && !ClosedWithin(slow[i], 0)) ++held;
  EXPECT_EQ(held, 2u);
  // The two that were let in are dropped by the read limit.
  for (size_t i = 0; i < slow.size(); ++i) {
    if (!closed[i]) {
      EXPECT_TRUE(ClosedWithin(slow[i], 10000));
    }
    ::close(slow[i]);
  }
}

// A client that gives up on its answer closes its connection; the statement it was waiting for
// stops, and the database connection it held serves the next client.
TEST_P(QZ_SUITE(ListenerTest), AStatementWhoseClientHasGoneIsCancelled) {
  ServerSettings s = TestSettings();
  s.statementTimeoutMs = 0;
  s.connections = 1;
  StartServer(s);
  Connect();  // starts the listener
  {
    NetworkOptions impatient;
    impatient.readTimeoutSeconds = 1;
    NetworkAppServer client("127.0.0.1:" + std::to_string(port_), impatient);
    ASSERT_EQ(Login(client, "ANA", "clave-ana-1", 1), 0);
    EXPECT_THROW(
        Rows(
            client,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n"),
        Error);
  }
  auto next = LoggedIn();
  EXPECT_EQ(Rows(*next, "SELECT COUNT(*) FROM GN_EMPRE")[0][0].AsInteger(), 2);
}

// A listener on a free port serving TLS with `certificate`.
ListenerOptions TlsOptions(const TestCertificate& certificate) {
  ListenerOptions options;
  options.port = 0;
  options.tlsCert = certificate.cert;
  options.tlsKey = certificate.key;
  return options;
}

TEST_P(QZ_SUITE(ListenerTest), ServesOverTlsWithAVerifiedCertificate) {
  const TestCertificate certificate("qz-tls-" + pgDatabase_ +
                                    std::to_string(reinterpret_cast<uintptr_t>(this)));
  if (!certificate.made) GTEST_SKIP() << "openssl is not available";
  const std::string& cert = certificate.cert;
  StartServer();
  ListenerOptions options = TlsOptions(certificate);
  Listener tls(*server_, options);
  const int port = tls.Start();
  {
    NetworkOptions trust;
    trust.caCertFile = cert;
    NetworkAppServer client("https://127.0.0.1:" + std::to_string(port), trust);
    EXPECT_EQ(Login(client, "ANA", "clave-ana-1", 1), 0);
    NetworkAppServer untrusting("https://127.0.0.1:" + std::to_string(port));
    EXPECT_THROW(Login(untrusting, "ANA", "clave-ana-1", 1), Error);
  }
  ListenerOptions broken = options;
  broken.tlsKey = cert;
  EXPECT_THROW(Listener(*server_, broken).Start(), Error);
  tls.Stop();
}

// A handshake sent a byte at a time, each well within the read limit, is ended by the handshake's
// own limit.
TEST_P(QZ_SUITE(ListenerTest), ATlsHandshakeHasADeadlineAsAWhole) {
  const TestCertificate certificate("qz-tls-drip-" + pgDatabase_ +
                                    std::to_string(reinterpret_cast<uintptr_t>(this)));
  if (!certificate.made) GTEST_SKIP() << "openssl is not available";
  StartServer();
  ListenerOptions options = TlsOptions(certificate);
  options.limits.idleReadSeconds = 30;
  options.limits.requestSeconds = 30;
  options.limits.handshakeSeconds = 1;
  Listener tls(*server_, options);
  const int port = tls.Start();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  // The head of a handshake record of 16 KB, then its bytes one at a time: 60 of them, a quarter
  // of a second apart, take far longer than the handshake may.
  const char head[] = {0x16, 0x03, 0x01, 0x40, 0x00};
  ASSERT_EQ(::send(fd, head, sizeof head, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof head));
  bool closed = false;
  for (int i = 0; i < 60 && !closed; ++i) {
    const char drip = 0;
    closed = ::send(fd, &drip, 1, MSG_NOSIGNAL) != 1 || ClosedWithin(fd, 250);
  }
  EXPECT_TRUE(closed);
  ::close(fd);
  NetworkOptions trust;
  trust.caCertFile = certificate.cert;
  NetworkAppServer client("https://127.0.0.1:" + std::to_string(port), trust);
  EXPECT_EQ(Login(client, "ANA", "clave-ana-1", 1), 0);
}

// A client that names the TLS server with http:// is told to write https://, and the server's
// log says why the connection ended.
TEST_P(QZ_SUITE(ListenerTest), APlainClientOnTheTlsPortIsToldAndLogged) {
  const TestCertificate certificate("qz-tls-plain-" + pgDatabase_ +
                                    std::to_string(reinterpret_cast<uintptr_t>(this)));
  if (!certificate.made) GTEST_SKIP() << "openssl is not available";
  StartServer();
  ListenerOptions options = TlsOptions(certificate);
  Listener tls(*server_, options);
  const std::string address = "127.0.0.1:" + std::to_string(tls.Start());
  std::vector<std::string> logged;
  {
    LogCapture capture([&](const std::string& line) { logged.push_back(line); });
    NetworkAppServer plain("http://" + address);
    try {
      plain.Ping();
      ADD_FAILURE() << "a plain request was answered";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "El servidor de aplicaciones en " + address +
                                           " usa TLS: escriba su dirección como https://" +
                                           address);
    }
    tls.Stop();
  }
  bool said = false;
  for (const std::string& line : logged)
    said = said || (line.find("warning plain-http-on-tls address=127.0.0.1") != std::string::npos);
  EXPECT_TRUE(said) << ::testing::PrintToString(logged);
}

// The backlog a listening TCP socket of this process on `port` was given, or -1 (Linux reports it
// in the TCP information of a listening socket).
int ListenBacklog(int port) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET || ntohs(address.sin_port) != port) {
      continue;
    }
    tcp_info info{};
    socklen_t infoSize = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize) == 0)
      return static_cast<int>(info.tcpi_sacked);
  }
  return -1;
}

// Clients that connect together must all find a place in the queue of connections not yet
// accepted, so the listener does not keep the HTTP library's backlog of 5.
TEST_P(QZ_SUITE(ListenerTest), QueuesAsManyConnectionsAsTheSystemAllows) {
  Connect();  // starts the listener
  EXPECT_GE(ListenBacklog(port_), 128);
}

QZ_OVER_NETWORK(QZ_SUITE(ListenerTest));

}  // namespace
}  // namespace quorix::testing
