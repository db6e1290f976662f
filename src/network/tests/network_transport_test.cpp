// The network transport against a real HTTP server in the test process that speaks the same
// shape as the application server's listener: it decodes with the wire codec and answers
// through the in-memory application server.

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/s_client_dataset.h"
#include "data/wire_codec.h"
#include "network/client_network_options.h"
#include "network/network_app_server.h"
#include "platform/error.h"
#include "tcp_relay.h"
#include "testing/app_server_fixture.h"

namespace quorix {
namespace {

// The single session token of these tests: Route hands it out with the login answer and demands it
// on every other /rpc request, so a test can compare it with the header the client really sent.
constexpr const char* kToken = "c2VjcmV0LXNlc3Npb24tdG9rZW4";

// Serves GET /ping and POST /rpc like the application server's listener.
void Route(httplib::Server& http, IAppServer& app, std::vector<std::string>& sessionsSeen) {
  // Answered without looking at the session header, so a client can ping before it logs in.
  http.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  // The lambda keeps references to app and sessionsSeen and runs on the server's threads after
  // Route has returned, so both must outlive the listening server.
  http.Post("/rpc", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Content-Type") != "application/cbor") {
      res.status = 415;
      return;
    }
    wire::Request request;
    try {
      request = wire::DecodeRequest(req.body);
    } catch (const std::exception& e) {
      res.status = 400;
      res.set_content(wire::EncodeErrorReply(e), "application/cbor");
      return;
    }
    // get_if gives null for an open or apply request, so login is false for those and they need a
    // session like any other call.
    const auto* call = std::get_if<wire::CallRequest>(&request);
    const bool login = call && call->method == "ProgramLogin";
    // Recorded before the session check, so a call refused with 401 leaves an entry too, while one
    // refused with 415 or 400 leaves none.
    sessionsSeen.push_back(req.get_header_value("X-Quorix-Session"));
    if (!login && req.get_header_value("X-Quorix-Session") != kToken) {
      res.status = 401;
      // The 401 carries a CBOR error answer, which lets the client raise this text instead of its
      // general message about the HTTP status.
      res.set_content(wire::EncodeErrorReply(Error("La sesión no existe o expiró")),
                      "application/cbor");
      return;
    }
    const std::string answer = wire::Serve(app, request);
    if (login) res.set_header("X-Quorix-Session", kToken);
    res.set_content(answer, "application/cbor");
  });
}

// Runs an HTTP server with the routes above on a free loopback port, on a thread of its own. It
// takes a pointer to the base class so that an SSLServer gets the same routes as a plain one. It
// owns the server but only refers to app, which must be declared before it.
class RunningServer {
 public:
  RunningServer(std::unique_ptr<httplib::Server> http, IAppServer& app) : http_(std::move(http)) {
    Route(*http_, app, sessions);
    // Binding here and not on the thread gives port its value before the constructor returns.
    // listen_after_bind blocks until stop() is called, hence the thread.
    port = http_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_->listen_after_bind(); });
  }
  ~RunningServer() {
    // stop() makes listen_after_bind return, without which join() would wait forever; the join
    // must happen before thread_ is destroyed, since destroying a joinable std::thread ends the
    // process.
    http_->stop();
    thread_.join();
  }
  int port = 0;
  // The session header of each decoded /rpc request in order of arrival, empty when the client
  // sent none. Declared before http_, so it is destroyed after the server that writes to it.
  std::vector<std::string> sessions;

 private:
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
};

// Members are built before the constructor body runs, so the server is already listening while app
// is being filled; that works because no client exists until the test body starts.
class NetworkTransportTest : public ::testing::Test {
 protected:
  NetworkTransportTest() {
    app.providers["DtsPEmpresas"] = testing::CompanyTable();
    // Writes its results into args[1] and args[2], so a login in these tests must pass at least
    // three arguments.
    app.methods["ProgramLogin"] = [](std::vector<Variant>& args) {
      args[1] = VarArrayOf({"S", "S", "N"});
      args[2] = "";
      return Variant(0);
    };
  }
  testing::MemoryAppServer app;
  // Must stay below app: it holds a reference to it and has to be stopped before app is destroyed.
  RunningServer server{std::make_unique<httplib::Server>(), app};
};

TEST_F(NetworkTransportTest, SessionFromLoginTravelsWithEveryCall) {
  NetworkAppServer net("127.0.0.1:" + std::to_string(server.port));
  std::vector<Variant> args{VarArrayOf({"host", "ADMIN", "x"}), VarArrayOf({}), ""};
  EXPECT_EQ(net.CallMethod("ProgramLogin", args), Variant(0));
  EXPECT_EQ(args[1], VarArrayOf({"S", "S", "N"}));  // by-reference answer
  EXPECT_TRUE(net.HasSession());
  // Succeeds only if the client sends the token it got from the login; without it Route answers
  // 401 and this call throws.
  const DataPacket p = net.GetRecords("DtsPEmpresas", "SELECT * FROM GN_EMPRE", {});
  EXPECT_EQ(p.rows.size(), 3u);
  EXPECT_EQ(p.rows[1][1], Variant("Bolívar"));
  // Checks that the column type crosses the wire, not just a number of equal value.
  EXPECT_EQ(p.rows[0][0].Type(), VarType::SmallInt);
  ASSERT_EQ(server.sessions.size(), 2u);
  EXPECT_EQ(server.sessions[0], "");
  EXPECT_EQ(server.sessions[1], kToken);
}

TEST_F(NetworkTransportTest, DatasetsWorkOverTheNetworkConnection) {
  SDCOMConnection connection("DCOMCnction");
  connection.SetComputerName("http://127.0.0.1:" + std::to_string(server.port));
  connection.SetTransport(NetworkAppServer::Transport());
  std::vector<Variant> args{VarArrayOf({}), VarArrayOf({}), ""};
  // The dataset below sends no login of its own, so without this call its requests would be
  // refused with 401.
  connection.AppServer().CallMethod("ProgramLogin", args);

  SClientDataSet ds("QryEmpresas");
  ds.SetRemoteServer(&connection);
  ds.ProviderName = "DtsPEmpresas";
  ds.SQL().Add("SELECT * FROM GN_EMPRE WHERE COD_EMPR = :COD_EMPR");
  ds.Params().ParamByName("COD_EMPR").SetAsSmallInt(2);
  ds.Open();
  ASSERT_EQ(ds.RecordCount(), 1);
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("Bolívar S.A.");
  ds.Post();
  // No explicit apply is made: Post alone has sent the change, so the pending count is back to 0
  // and the server's row already holds the new name.
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(app.Provider("DtsPEmpresas").rows[1][1], Variant("Bolívar S.A."));

  // From here on the server refuses every delta record, so the delete below reaches it and comes
  // back as an update error.
  app.refuse = [](const DeltaRecord&) { return std::optional<std::string>("FK violada"); };
  ds.OnReconcileError = SClientDataSet::QuorixReconcileError;
  try {
    ds.Delete();
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "QryEmpresas: FK violada");
  }
  // A refused delete is not dropped: it stays among the pending changes.
  EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST_F(NetworkTransportTest, ErrorsOfTheServerArriveWithTheirMessage) {
  NetworkAppServer net("http://127.0.0.1:" + std::to_string(server.port));
  std::vector<Variant> none;
  try {
    net.CallMethod("EjecutarSQL", none);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "La sesión no existe o expiró");  // 401 before login
  }
  std::vector<Variant> login{VarArrayOf({}), VarArrayOf({}), ""};
  net.CallMethod("ProgramLogin", login);
  try {
    net.CallMethod("NoSuchMethod", none);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Method 'NoSuchMethod' not supported");
  }
  // An unknown provider has to surface as DatabaseError, so a plain Error would not pass.
  EXPECT_THROW(net.GetRecords("DtsPNada", "SELECT 1", {}), DatabaseError);
}

TEST(NetworkTransport, UnreachableServerAndBadAddresses) {
  NetworkOptions quick;
  quick.connectTimeoutSeconds = 2;
  // Relies on nothing listening on loopback port 1. The constructor does not connect, so the
  // failure appears at the first call, outside this line.
  NetworkAppServer net("127.0.0.1:1", quick);
  std::vector<Variant> none;
  try {
    net.CallMethod("BuscarFechaServidor", none);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Cannot reach the application server at http://127.0.0.1:1: ", 0),
              0u)
        << e.what();
  }
  // In turn: empty, a foreign scheme, ports 0 and 99999 outside 1 to 65535, a port that is no
  // number, a path, and a space.
  for (const char* bad : {"", "ftp://host", "host:0", "host:99999", "host:x", "host/path", "a b"})
    EXPECT_THROW(NetworkAppServer{bad}, Error) << bad;
  EXPECT_NO_THROW(NetworkAppServer("https://appserver.example"));
}

TEST(NetworkTransport, ConnectingToAServerThatDoesNotAnswerFails) {
  SDCOMConnection connection("DCOMCnction");
  connection.SetComputerName("127.0.0.1:1");
  NetworkOptions quick;
  quick.connectTimeoutSeconds = 2;
  connection.SetTransport(NetworkAppServer::Transport(quick));
  try {
    connection.SetConnected(true);
    FAIL() << "connected to nothing";
  } catch (const Error& e) {
    // Both parts must be present: the connection's own text and, checked next, the transport's
    // reason.
    EXPECT_NE(std::string(e.what()).find("SDCOM DCOMCnction. Non successful connection Server!"),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("Cannot reach the application server"), std::string::npos);
  }
  EXPECT_FALSE(connection.Connected());
}

// A self-signed certificate for "localhost", written to PEM files.
struct SelfSigned {
  std::string cert, key;
  SelfSigned() {
    const auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running side by side apart. Two objects alive in one
    // process would share the same files, and the first one destroyed would remove them.
    const std::string stem = "qz_tls_" + std::to_string(::getpid());
    cert = (dir / (stem + ".crt")).string();
    key = (dir / (stem + ".key")).string();
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // Version numbers are stored from zero, so 2 means X.509 v3, the version that allows
    // extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from a minute ago, so that a start time equal to the present moment cannot count as
    // not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer equal to subject, with the signature made by its own key, is what lets the same file
    // serve as the trusted authority.
    X509_set_issuer_name(x, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    // The host name is checked against this entry, which is why the TLS tests connect to localhost
    // and not to 127.0.0.1.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "DNS:localhost");
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_add_ext(x, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers every field set above; a later change would
    // invalidate it.
    X509_sign(x, pkey, EVP_sha256());
    FILE* f = std::fopen(cert.c_str(), "w");
    PEM_write_X509(f, x);
    std::fclose(f);
    f = std::fopen(key.c_str(), "w");
    // No cipher is given, so the key is written unencrypted and the server can load it without a
    // passphrase.
    PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(x);
    EVP_PKEY_free(pkey);
  }
  ~SelfSigned() {
    std::remove(cert.c_str());
    std::remove(key.c_str());
  }
};

TEST(NetworkTransport, TlsVerifiesTheServerCertificate) {
  SelfSigned tls;
  testing::MemoryAppServer app;
  app.methods["ProgramLogin"] = [](std::vector<Variant>&) { return Variant(0); };
  RunningServer server(std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str()),
                       app);
  const std::string address = "https://localhost:" + std::to_string(server.port);
  std::vector<Variant> args{VarArrayOf({}), VarArrayOf({}), ""};

  NetworkOptions trusted;
  // The server's own certificate is the authority here, as it is self-signed.
  trusted.caCertFile = tls.cert;
  NetworkAppServer good(address, trusted);
  EXPECT_EQ(good.CallMethod("ProgramLogin", args), Variant(0));
  EXPECT_TRUE(good.HasSession());

  NetworkAppServer untrusted(address);  // the system's authorities do not know this certificate
  try {
    untrusted.CallMethod("ProgramLogin", args);
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("certificate could not be verified"), std::string::npos)
        << e.what();
  }
}

// An address of the wrong scheme says which one the server speaks, whether its certificate is
// trusted or not.
TEST(NetworkTransport, AnAddressOfTheOtherSchemeSaysWhichToUse) {
  SelfSigned tls;
  testing::MemoryAppServer app;
  RunningServer secure(std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str()),
                       app);
  RunningServer plain(std::make_unique<httplib::Server>(), app);
  NetworkOptions trusted;
  trusted.caCertFile = tls.cert;
  const std::string securePort = "localhost:" + std::to_string(secure.port);
  const std::string plainPort = "localhost:" + std::to_string(plain.port);
  struct Case {
    std::string address;
    NetworkOptions options;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"http://" + securePort, trusted,
       "El servidor de aplicaciones en " + securePort +
           " usa TLS: escriba su dirección como https://" + securePort},
      {securePort,
       {},
       "El servidor de aplicaciones en " + securePort +
           " usa TLS: escriba su dirección como https://" + securePort},
      {"https://" + plainPort, trusted,
       "El servidor de aplicaciones en " + plainPort +
           " no usa TLS: escriba su dirección como http://" + plainPort},
  };
  for (const Case& c : cases) {
    NetworkAppServer net(c.address, c.options);
    try {
      net.Ping();
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << c.address << " answered";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.address;
    }
  }
}

// A desk trusts its site's own authority through the installation's settings file.
TEST(NetworkTransport, TheSettingsFileNamesTheAuthorityToTrust) {
  SelfSigned tls;
  testing::MemoryAppServer app;
  RunningServer secure(std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str()),
                       app);
  const std::filesystem::path folder = std::filesystem::path(tls.cert).parent_path();
  const std::filesystem::path settings = folder / ("quorix-" + std::to_string(::getpid()) + ".ini");
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is read. CAFile holds a bare file name, to be found in the folder of the settings file.
  std::ofstream(settings) << "[Network]\nCAFile="
                          << std::filesystem::path(tls.cert).filename().string() << "\n";
  const std::string address = "https://localhost:" + std::to_string(secure.port);
  EXPECT_NO_THROW(NetworkAppServer(address, ClientNetworkOptions(settings)).Ping());
  EXPECT_THROW(NetworkAppServer(address, ClientNetworkOptions(folder / "none.ini")).Ping(), Error);
  // Opening the stream again truncates the file, so this replaces the earlier setting.
  std::ofstream(settings) << "[Network]\nCAFile=/nonexistent/ca.pem\n";
  try {
    // The missing authority is reported while the options are read, before any connection is
    // tried, and the message must name its path.
    ClientNetworkOptions(settings);
    ADD_FAILURE() << "a missing authority file was taken";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/ca.pem"), std::string::npos) << e.what();
  }
  std::filesystem::remove(settings);
}

// A server closes a kept connection that stays idle; the next call opens a new connection and
// succeeds, in plain text and over TLS.
TEST(NetworkTransport, AConnectionTheServerClosedWhileIdleIsOpenedAgain) {
  SelfSigned tls;
  for (const bool secure : {false, true}) {
    SCOPED_TRACE(secure ? "TLS" : "plain");
    testing::MemoryAppServer app;
    app.methods["ProgramLogin"] = [](std::vector<Variant>&) { return Variant(0); };
    app.methods["BuscarFechaServidor"] = [](std::vector<Variant>&) { return Variant(7); };
    RunningServer server(
        secure ? std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str())
               : std::make_unique<httplib::Server>(),
        app);
    // Stands between client and server to count connections and cut them while the server keeps
    // running. The client is declared after both, so it is destroyed first and its closing call
    // still finds them.
    testing::TcpRelay relay(server.port);
    NetworkOptions trusted;
    trusted.caCertFile = tls.cert;
    NetworkAppServer net(
        std::string(secure ? "https" : "http") + "://localhost:" + std::to_string(relay.port()),
        trusted);
    std::vector<Variant> args{VarArrayOf({}), VarArrayOf({}), ""};
    ASSERT_EQ(net.CallMethod("ProgramLogin", args), Variant(0));
    std::vector<Variant> none;
    EXPECT_EQ(net.CallMethod("BuscarFechaServidor", none), Variant(7));
    EXPECT_EQ(relay.Accepted(), 1);  // the connection was kept
    relay.EndConnections();
    // The token outlives the connection: no new login is made, and Route would answer 401 if the
    // client had lost it.
    EXPECT_EQ(net.CallMethod("BuscarFechaServidor", none), Variant(7));
    EXPECT_EQ(relay.Accepted(), 2);  // and opened again once the server had closed it
  }
}

}  // namespace
}  // namespace quorix
