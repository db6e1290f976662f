#pragma once
// Failures of sending mail. SmtpConnectError: the connection, the TLS handshake, the server's
// greeting or the login failed; its text is "Imposible conectar con el servidor "<host>"\r" and
// the reason. SmtpError: the server refused or lost the message once connected; ClassName() names
// the kind of failure for the message box that reports it.

#include <string>

#include "platform/error.h"

namespace quorix {

class SmtpError : public Error {
 public:
  SmtpError(std::string className, const std::string& message)
      : Error(message), className_(std::move(className)) {}
  const std::string& ClassName() const noexcept { return className_; }

 private:
  std::string className_;
};

class SmtpConnectError : public SmtpError {
 public:
  SmtpConnectError(const std::string& host, const std::string& reason)
      : SmtpError("ESmtpConnectError",
                  "Imposible conectar con el servidor \"" + host + "\"\r" + reason) {}
};

}  // namespace quorix
