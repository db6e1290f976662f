#include "server/listener.h"

#include <httplib.h>

#include <cstdlib>
#include <filesystem>

#include "network/network_app_server.h"
#include "data/wire_codec.h"
#include "platform/error.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(ListenerTest) = ServerTest;

TEST_P(QZ_SUITE(ListenerTest), AnswersBadRequestsWithTheirStatus) {
  Connect();  // starts the listener
  httplib::Client http("127.0.0.1", port_);
  const std::string call = wire::EncodeRequest(wire::CallRequest{"BuscarFechaServidor", {}});
  EXPECT_EQ(http.Post("/rpc", call, "application/cbor")->status, 401);
  EXPECT_EQ(http.Post("/rpc", {{Listener::kSessionHeader, "forged"}}, call, "application/cbor")->status, 401);
  EXPECT_EQ(http.Post("/rpc", call, "application/json")->status, 415);
  EXPECT_EQ(http.Post("/rpc", "not cbor", "application/cbor")->status, 400);
  auto refused = http.Post("/rpc", call, "application/cbor");
  std::vector<Variant> args;
  EXPECT_THROW(wire::DecodeCallReply(refused->body, args), Error);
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

TEST_P(QZ_SUITE(ListenerTest), ServesOverTlsWithAVerifiedCertificate) {
  const auto dir = std::filesystem::temp_directory_path() / ("qz-tls-" + std::to_string(port_) + "-" + pgDatabase_ +
                                                             std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                          "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " + key + " -out " + cert +
                          " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl is not available";
  StartServer();
  ListenerOptions options;
  options.port = 0;
  options.tlsCert = cert;
  options.tlsKey = key;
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
  std::filesystem::remove_all(dir);
}

QZ_OVER_NETWORK(QZ_SUITE(ListenerTest));

}  // namespace
}  // namespace quorix::testing
