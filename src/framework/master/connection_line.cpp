/*
 * Pure functions that turn an engine name or an exception into what the window shows: a text line,
 * a colour, a kind letter. Engine names are compared exactly, case included.
 */
#include "framework/master/connection_line.h"

#include <cerrno>
#include <system_error>

#include "platform/error.h"

namespace quorix {

std::string InfoBde(const std::string& engine, const std::string& database,
                    const std::string& server, const std::string& kind) {
  std::string text = "    Motor :" + engine;
  // For "ORA" the server argument is not used: database X gives "  Base :  Servidor : X".
  if (engine != "ORA")
    text += "  Base :" + database + "  Servidor : " + server;
  else
    text += "  Base :  Servidor : " + database;
  return text + "     Protocolo: " + kind;
}

uint32_t EngineColor(const std::string& engine, bool serverFlag, uint32_t fallback) {
  // Tested first, so the flag hides the engine's own colour.
  if (serverFlag) return 458751;
  if (engine == "ORA") return 255;
  if (engine == "MSSQL") return 16711680;
  if (engine == "PG") return 32768;
  if (engine == "SQLITE") return kSqliteEngineColor;
  return fallback;
}

char ExceptionKind(const std::exception* e) {
  if (e == nullptr) return 'G';
  if (dynamic_cast<const DatabaseError*>(e)) return 'D';
  if (dynamic_cast<const ConvertError*>(e) || dynamic_cast<const VariantError*>(e) ||
      dynamic_cast<const InvalidDateError*>(e))
    return 'C';
  if (const auto* s = dynamic_cast<const std::system_error*>(e)) {
    const int code = s->code().value();
    // Error numbers mean something only within their category, so a code from another category
    // that happens to equal EMFILE is not taken for an exhausted resource and ends as 'X'.
    if (s->code().category() == std::generic_category() ||
        s->code().category() == std::system_category())
      if (code == EMFILE || code == ENFILE || code == ENOSPC || code == EAGAIN) return 'R';
  }
  return 'X';
}

}  // namespace quorix
