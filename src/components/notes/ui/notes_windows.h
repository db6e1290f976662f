#pragma once
// The window procedures of the notes: each makes a notes window on the given connection, loads
// what it names and shows it modally. The services give the person, the desktop and the clock;
// their connection is the given one.

#include <string>

#include "components/notes/notes_services.h"

class QWidget;

namespace quorix {

// The notes visible for the form, or for its record whose field has the value; true when a
// note was saved or deleted. Throws the server's Error (nothing is shown then).
bool PGenerarNotas(QWidget* owner, SDCOMConnection& connection, NotesServices services,
                   const std::string& pCodigoUsuario, const std::string& pNombreForma,
                   const std::string& pTituloForma, const std::string& pNombreCampo,
                   const std::string& pTituloCampo, const std::string& pTemaCampo);
// One note of the user by number.
bool PGenerarNotaUnica(QWidget* owner, SDCOMConnection& connection, NotesServices services,
                       const std::string& pCodigoUsuario, const std::string& pNombreForma,
                       const std::string& pTituloForma, const std::string& pNombreCampo,
                       const std::string& pTituloCampo, const std::string& pTemaCampo,
                       int pRmtNota);
// One note of any author; `modified` becomes "S" when it was saved or deleted, else "N".
void PVerNota(QWidget* owner, SDCOMConnection& connection, NotesServices services,
              const std::string& pCodUsua, const std::string& pStForNota, int pInRmtNota,
              std::string& modified);

}  // namespace quorix
