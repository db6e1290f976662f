#pragma once
// Whether a user sees at least one note of a form, or of one record of it: his own notes and
// the generic notes of every user.

#include <string>

namespace quorix {

class SDCOMConnection;

// True when a note is visible for user, form and, when `pNombreCampo` is not blank, the record
// whose field has the value `pTemaCampo` (form-level notes otherwise). Shows nothing. Throws the
// server's Error.
bool PExistenNotas(SDCOMConnection& connection, const std::string& pCodigoUsuario,
                   const std::string& pNombreForma, const std::string& pNombreCampo,
                   const std::string& pTemaCampo, const std::string& pAliasName = {});

}  // namespace quorix
