#pragma once
// Test support: a real SMTP server (python3-aiosmtpd) on a free loopback port, started by the
// test and stopped with it, and a certificate authority made with openssl for its TLS modes.
// Every message it accepts is decoded by Python's own mail parser, an independent reader. It
// refuses every recipient whose address starts with "rechazado@".

#include <filesystem>
#include <string>
#include <vector>

namespace quorix::testing {

// A certificate authority and a server certificate it signed for 127.0.0.1 and localhost, in
// a folder of their own (removed with the object).
class TestAuthority {
 public:
  TestAuthority();
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path CaFile() const { return dir_ / "ca.pem"; }
  std::filesystem::path CertFile() const { return dir_ / "server.pem"; }
  std::filesystem::path KeyFile() const { return dir_ / "server.key"; }

 private:
  std::filesystem::path dir_;
};

struct ReceivedAttachment {
  std::string fileName;
  std::string content;
};

struct ReceivedMail {
  std::string envelopeFrom;
  std::vector<std::string> envelopeTo;
  std::string from, to, subject;  // decoded headers
  std::string body;               // the decoded text part
  std::vector<ReceivedAttachment> attachments;
  std::string raw;  // the message as it came over the wire
};

class SmtpTestServer {
 public:
  enum class Security { Plain, StartTls, ImplicitTls };
  struct Options {
    Security security = Security::Plain;
    std::filesystem::path certFile, keyFile;  // for the TLS modes
    // When set, the server requires AUTH with this user and password.
    std::string user, password;
  };

  // Starts the server and waits until it listens. Throws std::runtime_error when it cannot.
  explicit SmtpTestServer(Options options);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int Port() const { return port_; }
  // The messages accepted so far, in order.
  std::vector<ReceivedMail> Received() const;
  // Everything the server wrote (received messages and its own output), for leak checks.
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  int pid_ = -1;
  int stdin_ = -1;
  int port_ = 0;
};

// A loopback port that accepts connections and never says anything.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Runs a program with arguments (no shell) and returns its exit status.
int RunProgram(const std::vector<std::string>& argv);
// A new empty folder under the temporary directory.
std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace quorix::testing
