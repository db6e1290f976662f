#pragma once
// The one base class of the system's failures, and the platform errors the layers raise.

#include <stdexcept>
#include <string>

namespace quorix {

// A failure of the system. The message is the text a user sees; `Statement()` carries the SQL
// statement involved, when there is one.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, std::string statement = {});
  const std::string& Statement() const noexcept { return statement_; }

 private:
  std::string statement_;
};

// A value that cannot be converted to the asked type (variant type cast).
class VariantError : public Error {
 public:
  using Error::Error;
};

// Text that is not a valid number or date (the platform's conversion error).
class ConvertError : public Error {
 public:
  using Error::Error;
};

// Date parts that give no valid date, or a date-time out of range.
class InvalidDateError : public Error {
 public:
  InvalidDateError();
  using Error::Error;
};

// A registry key or value that cannot be read or written as asked (the platform's registry error).
class RegistryError : public Error {
 public:
  using Error::Error;
};

// A database or dataset failure (the platform's database error).
class DatabaseError : public Error {
 public:
  using Error::Error;
};

// The silent abort: stops an action without any message. The application's standard exception
// handler shows nothing for it; every other handler should let it pass. Throw it with Abort().
class SilentAbort : public Error {
 public:
  SilentAbort();
};

// Stops the current action silently (throws SilentAbort).
[[noreturn]] void Abort();

}  // namespace quorix
