#pragma once
// The statements of the notes: which notes a user sees on a form or a record, one note, the
// next number, a note's files and linked employees, and the users. Every value is
// a bound ":name" parameter; every LIKE escapes with '\', and LikeValue makes a value match
// only itself, so a "%" or "_" in a user code or a field value widens nothing.

#include <string>

namespace quorix {

// The provider names the notes window opens its datasets with.
inline constexpr const char* kProviderNotas = "DtsPGnNotas";
inline constexpr const char* kProviderArchivos = "DtsPGnNfile";
inline constexpr const char* kProviderEmpleados = "DtsPGnConot";
inline constexpr const char* kProviderConsulta = "DtsPTemporal";

// The value for a LIKE parameter that matches exactly that text.
std::string LikeValue(const std::string& text);

// Count of visible notes (column EXISTE): params P_FOR_NOTA, P_USU_NOTA and, at record level,
// P_CAM_NOTA and P_CON_CAMP.
std::string SqlExisteNotas(bool recordLevel);
// The visible notes: PST_FOR_NOTA, PST_USU_NOTA, PST_TIP_ALER and, at record level,
// PST_CAM_NOTA and PST_CON_CAMP.
std::string SqlListaNotas(bool recordLevel);
// One note of the user by number: P_FOR_NOTA, P_USU_NOTA, P_RMT_NOTA.
std::string SqlNotaUnica();
// One note of any author the user may see (his own, or a generic one): FOR_NOTA, RMT_NOTA.
std::string SqlVerNota();
// The files of a note: PST_FOR_NOTA (upper-cased, trimmed), PIN_RMT_NOTA.
std::string SqlArchivosNota();
// The linked employees of a note: FOR_NOTA, RMT_NOTA.
std::string SqlEmpleadosNota();
// An employee with his contracts' active flag: P_COD_EMPL.
std::string SqlEmpleado();
// The users for the alternate-user list.
std::string SqlUsuarios();

}  // namespace quorix
