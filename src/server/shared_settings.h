#pragma once
// Administration of the settings every user shares, for `qz setting`: a program's name, launch
// text and help file (GN_PROGR), a service's address (GN_WEBSE) and a program's switches
// (GN_DVARF). Clients only read them; these functions write them on the server's own connection,
// adding the row or changing the values given (a value not given stays as it is).

#include <optional>
#include <string>

#include "server/database.h"

namespace quorix {

// Who the audit columns of these rows name.
inline constexpr const char* kOperatorUser = "QZADMIN";

struct ProgramSetting {
  std::string code;                               // COD_PROG
  std::optional<std::string> name, launch, help;  // NOM_PROG, RUT_PROG, RTF_HELP
};

// Throws Error for an empty code or a value longer than its column, DatabaseError when the
// database refuses.
void SetProgram(Database& db, const ProgramSetting& program);
// The address of service `type` ("EML": the translation service) under `number`.
void SetWebService(Database& db, const std::string& type, int number, const std::string& address);
// The value (and description) of switch `code` of `program`.
void SetSwitch(Database& db, const std::string& program, const std::string& code,
               const std::string& value, const std::optional<std::string>& description);

}  // namespace quorix
