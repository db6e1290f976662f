/*
 * Sorts an exception by its dynamic type into the text a person reads; ShowFailure takes an empty
 * text to mean that no box appears.
 */
#include "platform/failure_text.h"

#include <new>

#include "platform/error.h"
#include "platform/prompt.h"

namespace quorix {

std::string FailureText(const std::exception& e) {
  if (dynamic_cast<const SilentAbort*>(&e) != nullptr) return {};
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "Memoria insuficiente";
  const auto* error = dynamic_cast<const Error*>(&e);
  // An Error with an empty message falls back too, so only the silent abort gives an empty text.
  if (error == nullptr || *error->what() == '\0') return kUnexpectedFailure;
  if (error->Concerns().empty()) return error->what();
  return error->Concerns() + ": " + error->what();
}

void ShowFailure(IPrompt& prompt, const std::exception& e, const std::string& caption) {
  const std::string text = FailureText(e);
  if (!text.empty()) prompt.ShowError(text, caption);
}

}  // namespace quorix
