/*
 * Sets the fixed messages of the platform errors. SilentAbort is itself an Error, so a handler for
 * Error catches it too.
 */
#include "platform/error.h"

#include <utility>

namespace quorix {

Error::Error(const std::string& message, std::string statement)
    : std::runtime_error(message), statement_(std::move(statement)) {}

InvalidDateError::InvalidDateError() : Error("Invalid argument to date encode") {}

SilentAbort::SilentAbort() : Error("Operation aborted") {}

void Abort() { throw SilentAbort(); }

}  // namespace quorix
