#pragma once
// The one place a failure becomes what a person reads: the system's Spanish message, with the
// field or record it concerns in front; nothing for the silent abort; and, for a failure that is
// not the system's own (a library's, the standard library's), a Spanish text instead of the
// developer's.

#include <exception>
#include <string>

namespace quorix {

class IPrompt;

// What a person reads of `e`: empty for SilentAbort (nothing is shown), "Memoria insuficiente"
// when memory ran out, the message of an Error (after "<Concerns()>: " when it names a field or
// record), and kUnexpectedFailure for any other exception.
std::string FailureText(const std::exception& e);

// Shows FailureText(e) in an error box with `caption`; shows nothing for the silent abort.
void ShowFailure(IPrompt& prompt, const std::exception& e, const std::string& caption);

// The text of a failure that carries no text of the system.
inline constexpr const char* kUnexpectedFailure =
    "Ocurrió un error inesperado en el programa. La operación no se completó.";

}  // namespace quorix
