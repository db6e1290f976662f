#pragma once
// The one base class of the system's failures, and the platform errors the layers raise.

#include <stdexcept>
#include <string>

namespace quorix {

// A failure of the system. The message is the text a user sees; `Statement()` carries the SQL
// statement involved, when there is one, and `Concerns()` the field or record the failure is
// about ("Campo 'Meta Mínima'"), when the layer that knows it added it on the way up.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, std::string statement = {});
  const std::string& Statement() const noexcept { return statement_; }
  const std::string& Concerns() const noexcept { return concerns_; }
  // Names the field or record the failure is about, unless a deeper layer already named one.
  void SetConcerns(std::string concerns);

 private:
  std::string statement_;
  std::string concerns_;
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

// The silent abort: stops an action without any message. It is not a failure and has no text;
// ShowFailure (platform/failure_text.h) shows nothing for it and every other handler lets it
// pass. Throw it with Abort().
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override;
};

// Stops the current action silently (throws SilentAbort).
[[noreturn]] void Abort();

}  // namespace quorix
