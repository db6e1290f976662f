// The settings file of the application server: every key it documents, and a bad one stopping
// whoever reads it with a message that names it.
#include "server/server_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/error.h"
#include "platform/tests/temp_dir.h"
#include "server/request_log.h"

namespace quorix {
namespace {

class ServerSettingsTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    const std::string path = (dir_ / "appserver.ini").string();
    std::ofstream(path) << text;
    return path;
  }
  testing_support::TempDir dir_;
};

TEST_F(ServerSettingsTest, ReadsEveryDocumentedKey) {
  const ServerSettings s =
      LoadServerSettings(Write("[server]\n"
                               "# the site's database\n"
                               "database = postgresql://quorix@db.example/quorix\n"
                               "listen = 0.0.0.0:8443\n"
                               "tls_cert = /etc/quorix/tls/server.crt\n"
                               "tls_key = /etc/quorix/tls/server.key\n"
                               "session_idle_minutes = 30\n"
                               "log_level = DEBUG\n"
                               "slow_request_ms = 500\n"
                               "require_hand_off = no\n"
                               "client_connections = 24\n"
                               "statements_per_user = 4\n"
                               "tls_handshake_seconds = 5\n"
                               "request_memory_mb = 64\n"
                               "all_requests_memory_mb = 256\n"));
  EXPECT_EQ(s.database, "postgresql://quorix@db.example/quorix");
  EXPECT_EQ(s.listen, "0.0.0.0:8443");
  EXPECT_EQ(s.tlsCert, "/etc/quorix/tls/server.crt");
  EXPECT_EQ(s.tlsKey, "/etc/quorix/tls/server.key");
  EXPECT_EQ(s.sessionIdleMinutes, 30);
  EXPECT_EQ(s.logLevel, LogLevel::Debug);
  EXPECT_EQ(s.slowRequestMs, 500);
  EXPECT_FALSE(s.requireHandOff);
  EXPECT_EQ(s.clientConnections, 24);
  EXPECT_EQ(s.statementsPerUser, 4);
  EXPECT_EQ(s.tlsHandshakeSeconds, 5);
  EXPECT_EQ(s.requestMemoryMb, 64);
  EXPECT_EQ(s.allRequestsMemoryMb, 256);
}

TEST_F(ServerSettingsTest, AMissingFileGivesTheDefaults) {
  const ServerSettings s = LoadServerSettings((dir_ / "none.ini").string());
  EXPECT_TRUE(s.database.empty());
  EXPECT_EQ(s.listen, "127.0.0.1:8211");
  EXPECT_EQ(s.logLevel, LogLevel::Info);
}

TEST_F(ServerSettingsTest, ABadSettingStopsWithAMessageNamingIt) {
  const struct {
    std::string line, named;
  } cases[] = {
      {"listne = 127.0.0.1:8211", "listne"},
      {"listen = 8211", "listen"},
      {"listen = 127.0.0.1:99999", "listen"},
      {"log_level = loud", "loud"},
      {"session_idle_minutes = soon", "session_idle_minutes"},
      {"slow_request_ms = -1", "slow_request_ms"},
      {"require_hand_off = perhaps", "require_hand_off"},
      {"password_hash_cost = cheap", "password_hash_cost"},
      {"mailbox_key = 1234", "mailbox_key"},
      {"database =", "database"},
      {"as_of = yesterday", "as_of"},
      {"statements_per_user = many", "statements_per_user"},
  };
  for (const auto& c : cases) {
    const std::string path = Write("[server]\n" + c.line + "\n");
    try {
      LoadServerSettings(path);
      ADD_FAILURE() << c.line << " was accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path + ":2:"), std::string::npos) << e.what();
    }
  }
}

TEST_F(ServerSettingsTest, ALineWithoutAValueIsRefusedWithoutEchoingIt) {
  const std::string path = Write("mailbox_key 0123456789abcdef\n");
  try {
    LoadServerSettings(path);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path + ":1:"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("0123456789abcdef"), std::string::npos) << e.what();
  }
}

TEST_F(ServerSettingsTest, AFolderInPlaceOfTheFileIsAnErrorNotTheDefaults) {
  EXPECT_THROW(LoadServerSettings(dir_.Path().string()), Error);
}

TEST_F(ServerSettingsTest, AFileThatCannotBeReadIsAnErrorNotTheDefaults) {
  const std::string path = Write("log_level = debug\n");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  std::ifstream probe(path);
  if (probe) GTEST_SKIP() << "this user reads every file (root)";
  EXPECT_THROW(LoadServerSettings(path), Error);
}

TEST(ListenAddress, ReadsHostAndPort) {
  EXPECT_EQ(ParseListenAddress("127.0.0.1:8211").host, "127.0.0.1");
  EXPECT_EQ(ParseListenAddress("127.0.0.1:8211").port, 8211);
  EXPECT_EQ(ParseListenAddress("[::1]:0").host, "::1");
  EXPECT_EQ(ParseListenAddress("[::1]:0").port, 0);
  for (const char* bad : {"", ":8211", "host", "host:", "host:80x", "host:-1"})
    EXPECT_THROW(ParseListenAddress(bad), Error) << bad;
}

TEST(RedactTarget, HidesThePasswordOfAUrlOrConnectionString) {
  const struct {
    std::string target, shown;
  } cases[] = {
      {"/var/lib/quorix/quorix.sqlite", "/var/lib/quorix/quorix.sqlite"},
      {"postgresql://quorix:s3cr@t@db/quorix", "postgresql://quorix:***@db/quorix"},
      {"postgresql://quorix:s3cret@db:5432/quorix?sslmode=require",
       "postgresql://quorix:***@db:5432/quorix?sslmode=require"},
      {"postgresql://quorix@db/quorix?password=s3cret&sslmode=require",
       "postgresql://quorix@db/quorix?password=***&sslmode=require"},
      {"host=db user=quorix password=s3cret dbname=quorix",
       "host=db user=quorix password=*** dbname=quorix"},
      {"host=db password = 'a b\\' c' dbname=quorix", "host=db password=*** dbname=quorix"},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactTarget(c.target), c.shown) << c.target;
}

}  // namespace
}  // namespace quorix
