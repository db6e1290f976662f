// The settings file of the application server: every key it documents, and a bad one stopping
// whoever reads it with a message that names it.
#include "server/server_settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/tests/temp_dir.h"
#include "server/request_log.h"

namespace quorix {
namespace {

// Gives each test a temporary folder of its own, in which it writes the settings text that the
// loader then reads from disk.
class ServerSettingsTest : public ::testing::Test {
 protected:
  // Opening the stream truncates the file, so a second call in one test replaces the settings
  // under the same path. The temporary stream closes at the end of its statement, so the text is
  // on file before the path is returned.
  std::string Write(const std::string& text) {
    const std::string path = (dir_ / "appserver.ini").string();
    std::ofstream(path) << text;
    return path;
  }
  testing_support::TempDir dir_;
};

// The listen address and log level differ from the defaults checked in
// AMissingFileGivesTheDefaults, so a key that was skipped would show.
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
  // The file says DEBUG and the mail test says info: the level is read in either case.
  EXPECT_EQ(s.logLevel, LogLevel::Debug);
  EXPECT_EQ(s.slowRequestMs, 500);
  EXPECT_FALSE(s.requireHandOff);
  EXPECT_EQ(s.clientConnections, 24);
  EXPECT_EQ(s.statementsPerUser, 4);
  EXPECT_EQ(s.tlsHandshakeSeconds, 5);
  EXPECT_EQ(s.requestMemoryMb, 64);
  EXPECT_EQ(s.allRequestsMemoryMb, 256);
}

// The mail server of the subscriptions' mails, under its own heading; the password only sealed.
TEST_F(ServerSettingsTest, ReadsTheMailKeysUnderTheirHeading) {
  // The secret key is made on the spot and never given to the loader, so the loader can check only
  // the form of the sealed text and must keep it as it is.
  const std::string sealed = SealSecret(NewSecretKey(), "[mail]", "buzon");
  const ServerSettings s = LoadServerSettings(
      Write("[server]\nlog_level = info\n[mail]\nmail_host = smtp.example.org\nmail_port = 587\n"
            "mail_tls = implicit\nmail_ca_file = /etc/quorix/ca.pem\nmail_from = k@example.org\n"
            "mail_user = k\nmail_password = " +
            sealed + "\nmail_web_address = https://q.example.org:8211\n"));
  EXPECT_EQ(s.mail.host, "smtp.example.org");
  EXPECT_EQ(s.mail.port, 587);
  EXPECT_EQ(s.mail.tls, "implicit");
  EXPECT_EQ(s.mail.caFile, "/etc/quorix/ca.pem");
  EXPECT_EQ(s.mail.from, "k@example.org");
  EXPECT_EQ(s.mail.user, "k");
  EXPECT_EQ(s.mail.sealedPassword, sealed);
  EXPECT_EQ(s.mail.webAddress, "https://q.example.org:8211");
  // A try block is used instead of EXPECT_THROW because the message matters too: it must not
  // repeat the password. ADD_FAILURE marks the test failed when nothing is thrown.
  try {
    LoadServerSettings(Write("[mail]\nmail_password = clave-en-claro\n"));
    ADD_FAILURE() << "a password in the clear was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).find("clave-en-claro"), std::string::npos) << e.what();
  }
}

TEST_F(ServerSettingsTest, AMissingFileGivesTheDefaults) {
  // Nothing writes none.ini, so the path does not exist. That is the one case that gives defaults;
  // a path that exists but cannot be read is an error, as later tests check.
  const ServerSettings s = LoadServerSettings((dir_ / "none.ini").string());
  EXPECT_TRUE(s.database.empty());
  EXPECT_EQ(s.listen, "127.0.0.1:8211");
  EXPECT_EQ(s.logLevel, LogLevel::Info);
}

TEST_F(ServerSettingsTest, ABadSettingStopsWithAMessageNamingIt) {
  // The second text is what the message must contain. It is the key in each case but log_level,
  // where the rejected value "loud" is expected.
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
      {"mail_tls = maybe", "mail_tls"},
      {"mail_port = smtp", "mail_port"},
      {"mail_password = in-the-clear", "mail_password"},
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
  // The folder exists, so it must not be treated like a missing file, which would start a server
  // on defaults without a word.
  EXPECT_THROW(LoadServerSettings(dir_.Path().string()), Error);
}

TEST_F(ServerSettingsTest, AFileThatCannotBeReadIsAnErrorNotTheDefaults) {
  const std::string path = Write("log_level = debug\n");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  // Others may pass through the folder but not list it, so the child reaches the file and is
  // stopped by the file's own mode, not by the folder's.
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all |
                                                std::filesystem::perms::group_exec |
                                                std::filesystem::perms::others_exec);
  // Root reads every file, so the settings are read by an unprivileged user in a child process:
  // it exits 0 when the read throws Error, 1 when it gave settings, 2 when it could not drop root.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because a process that has given up root with setuid may no
    // longer change its group. _exit leaves without running destructors or exit handlers, so the
    // child neither removes the shared temporary folder nor reports test results of its own.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    try {
      LoadServerSettings(path);
      ::_exit(1);
    } catch (const Error&) {
      ::_exit(0);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An exception of another type or a crash in the child ends it by a signal, which fails here
  // instead of being read as an exit status.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The site's keys are state: made in keys.ini of the state folder, private, and never written
// into the operator's settings file; a key the settings name wins over the file.
TEST_F(ServerSettingsTest, KeysLiveInTheStateFolderNotInTheSettings) {
  // The folder is not created here, so EnsureMailboxKey has to make it before it can write
  // keys.ini.
  const std::filesystem::path state = dir_.Path() / "estado";
  // Kept as a string so that the file can be compared with it in full after the key has been made.
  const std::string settings = "[server]\nstate_dir = " + state.string() + "\n";
  const std::string path = Write(settings);
  const ServerSettings made = EnsureMailboxKey(path);
  ASSERT_TRUE(made.mailboxKey.has_value());
  EXPECT_EQ(ReadFileIfExists(path).value_or(""), settings);
  const std::string keys = (state / "keys.ini").string();
  // The mask leaves the permission bits, which must be exactly read and write for the owner.
  EXPECT_EQ(std::filesystem::status(keys).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A plain load finds the key too, although the settings file does not name it: it comes from
  // keys.ini through state_dir.
  EXPECT_EQ(LoadServerSettings(path).mailboxKey, made.mailboxKey);
  EXPECT_EQ(EnsureMailboxKey(path).mailboxKey, made.mailboxKey);  // made once

  // Appending keeps the mailbox key already in the file. The settings say nothing of
  // client_password yet, so the value from the state folder is used.
  std::ofstream(keys, std::ios::app) << "client_password = desde-el-estado\n";
  EXPECT_EQ(LoadServerSettings(path).clientPassword, "desde-el-estado");
  // The settings are rewritten with their own client_password while keys.ini keeps the other one,
  // so the next load shows which of the two wins.
  Write(settings + "client_password = de-la-configuracion\n");
  EXPECT_EQ(LoadServerSettings(path).clientPassword, "de-la-configuracion");

  // listen is a valid key of the settings file, yet keys.ini takes only keys, so it is refused
  // there as unknown.
  std::ofstream(keys, std::ios::app) << "listen = 0.0.0.0:1\n";
  try {
    LoadServerSettings(path);
    ADD_FAILURE() << "a setting in the keys file was taken";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Clave desconocida en las llaves del servidor: listen"),
              std::string::npos)
        << e.what();
  }
}

// Without state_dir the keys live beside the settings file.
TEST_F(ServerSettingsTest, TheStateFolderDefaultsToTheSettingsFolder) {
  const std::string path = Write("[server]\n");
  // The default is the folder of the file that was read, not the working directory of the process.
  EXPECT_EQ(LoadServerSettings(path).stateDir, dir_.Path().string());
  EnsureMailboxKey(path);
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "keys.ini"));
}

// Environment variables of one test, put back as they were when it ends.
class ScopedEnvironment {
 public:
  // A null value removes the variable. Only the first call for a name saves the old value:
  // QUORIX_HOME is set twice below, and saving again would restore the test's own setting.
  void Set(const char* name, const char* value) {
    if (saved_.find(name) == saved_.end()) {
      const char* old = std::getenv(name);
      // The text is copied into a string, because the pointer from getenv may stop being valid
      // once setenv changes the variable. nullopt records that it was unset, which is different
      // from empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // Runs even when a test leaves early, and removes the variables that did not exist before.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The in-process server of a desk reads the user's own settings, never the site's file.
TEST(LocalSettingsPath, IsTheUsersOwnFile) {
  ScopedEnvironment env;
  // Both variables are cleared first, since the environment of the test run may hold them and
  // either would take precedence over XDG_DATA_HOME.
  env.Set("QUORIX_SERVER_SETTINGS", nullptr);
  env.Set("QUORIX_HOME", nullptr);
  env.Set("XDG_DATA_HOME", "/srv/datos");
  EXPECT_EQ(LocalSettingsPath(), "/srv/datos/quorix/appserver.ini");
  // The variables set earlier stay set, so each step shows the new one winning. XDG_DATA_HOME gets
  // a quorix folder and the file name added, QUORIX_HOME only the file name, and
  // QUORIX_SERVER_SETTINGS is the whole path.
  env.Set("QUORIX_HOME", "/home/ana/quorix");
  EXPECT_EQ(LocalSettingsPath(), "/home/ana/quorix/appserver.ini");
  env.Set("QUORIX_SERVER_SETTINGS", "/tmp/propio.ini");
  EXPECT_EQ(LocalSettingsPath(), "/tmp/propio.ini");
}

TEST(ListenAddress, ReadsHostAndPort) {
  EXPECT_EQ(ParseListenAddress("127.0.0.1:8211").host, "127.0.0.1");
  EXPECT_EQ(ParseListenAddress("127.0.0.1:8211").port, 8211);
  // The brackets separate the colons of an IPv6 address from the one before the port and are not
  // part of the host. Port 0 is accepted.
  EXPECT_EQ(ParseListenAddress("[::1]:0").host, "::1");
  EXPECT_EQ(ParseListenAddress("[::1]:0").port, 0);
  // The host and the port are both required, and the port must be digits to its end: "80x" is not
  // read as 80.
  for (const char* bad : {"", ":8211", "host", "host:", "host:80x", "host:-1"})
    EXPECT_THROW(ParseListenAddress(bad), Error) << bad;
}

TEST(RedactTarget, HidesThePasswordOfAUrlOrConnectionString) {
  // The URL password runs to the last @ before the host, so "s3cr@t" is hidden whole instead of
  // leaving "t" in view. A query parameter ends at &, and a quoted value ends at its closing
  // quote, not at the escaped one inside. The mask has the same length for any password.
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
