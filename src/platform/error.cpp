/*
 * Builds the exceptions the layers throw; the message goes to std::runtime_error, while the
 * statement and the concern stay beside it for handlers to read separately.
 */
#include "platform/error.h"

#include <utility>

namespace quorix {

Error::Error(const std::string& message, std::string statement)
    : std::runtime_error(message), statement_(std::move(statement)) {}

InvalidDateError::InvalidDateError() : Error("Argumento inválido para formar una fecha") {}

void Error::SetConcerns(std::string concerns) {
  if (concerns_.empty()) concerns_ = std::move(concerns);
}

const char* SilentAbort::what() const noexcept { return ""; }

void Abort() { throw SilentAbort(); }

}  // namespace quorix
