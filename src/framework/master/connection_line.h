#pragma once
// The connection line of a maintenance window's menu (InfoBde) and the colour of its engine panel.

#include <cstdint>
#include <exception>
#include <string>

namespace quorix {

// "    Motor :" + engine, then "  Base :" + database + "  Servidor : " + server ("ORA" names its
// database where the server goes), then "     Protocolo: " + connection kind.
std::string InfoBde(const std::string& engine, const std::string& database,
                    const std::string& server, const std::string& kind);

// The engine panel's colour as a stored colour (0x00BBGGRR): red for "ORA", blue for "MSSQL",
// green for "PG", teal (RGB 0,128,128) for "SQLITE", 458751 whenever the server flag is set;
// otherwise `fallback`.
uint32_t EngineColor(const std::string& engine, bool serverFlag, uint32_t fallback);
inline constexpr uint32_t kSqliteEngineColor = 0x808000;

// The kind letter the error window gets for an exception that reached the application: "D" for a
// database error, "C" for a conversion error, "R" for a system resource exhausted, "X" for any
// other, "G" without an exception. Out of memory is no kind: the caller raises it again.
char ExceptionKind(const std::exception* e);

}  // namespace quorix
