/*
 * Detects unattended runs from the environment and prints to stderr what a dialog would have
 * shown.
 */
#include "widgets/ui/unattended.h"

#include <cstdio>
#include <cstdlib>

namespace quorix {

bool Unattended() {
  const char* unattended = std::getenv("QUORIX_UNATTENDED");
  return unattended != nullptr && *unattended != '\0';
}

void ReportUnattended(const std::string& caption, const std::string& text) {
  std::string lines = text;
  for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) {
    // Drops only the carriage return, so the pair's newline remains; the loop below turns the lone
    // ones into newlines.
    lines.erase(at, 1);
  }
  for (char& c : lines) {
    if (c == '\r') c = '\n';
  }
  std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", lines.c_str());
}

}  // namespace quorix
