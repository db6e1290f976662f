#pragma once
// A self-signed certificate for the listener's TLS tests.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorix::testing {

// A self-signed certificate for localhost and 127.0.0.1 in a folder of its own, removed with
// the object.
struct TestCertificate {
  explicit TestCertificate(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
        cert((dir / "cert.pem").string()),
        key((dir / "key.pem").string()) {
    std::filesystem::create_directories(dir);
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                            "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " +
                            key + " -out " + cert + " >/dev/null 2>&1";
    made = std::system(cmd.c_str()) == 0;
  }
  ~TestCertificate() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string cert, key;
  bool made = false;
};

}  // namespace quorix::testing
