/*
 * Runs each window procedure through ShowNotes, which differs between them only in the load step
 * passed as a lambda. The window and its controller live on the stack of ShowNotes, so nothing of
 * them outlasts the call but the modified flag.
 */
#include "components/notes/ui/notes_windows.h"

#include "components/notes/ui/frm_notas.h"

namespace quorix {

namespace {
template <typename Load>
bool ShowNotes(QWidget* owner, SDCOMConnection& connection, NotesServices services, Load load) {
  // This must come before the services are moved into the window.
  services.connection = &connection;
  TFrmNotas window(owner, std::move(services));
  // Loading comes before Start and exec, so an exception here destroys the window before it was
  // ever shown.
  load(window.Controller());
  window.Start();
  window.exec();
  window.Controller().FormClose();
  // Read after FormClose, so the caller gets the flag as that call leaves it.
  return window.Controller().gBoModificado();
}
}  // namespace

bool PGenerarNotas(QWidget* owner, SDCOMConnection& connection, NotesServices services,
                   const std::string& pCodigoUsuario, const std::string& pNombreForma,
                   const std::string& pTituloForma, const std::string& pNombreCampo,
                   const std::string& pTituloCampo, const std::string& pTemaCampo) {
  // Capturing by reference is fine because ShowNotes calls the lambda before it returns.
  return ShowNotes(owner, connection, std::move(services), [&](NotesController& c) {
    c.PGenerarNotas(pCodigoUsuario, pNombreForma, pTituloForma, pNombreCampo, pTituloCampo,
                    pTemaCampo);
  });
}

bool PGenerarNotaUnica(QWidget* owner, SDCOMConnection& connection, NotesServices services,
                       const std::string& pCodigoUsuario, const std::string& pNombreForma,
                       const std::string& pTituloForma, const std::string& pNombreCampo,
                       const std::string& pTituloCampo, const std::string& pTemaCampo,
                       int pRmtNota) {
  return ShowNotes(owner, connection, std::move(services), [&](NotesController& c) {
    c.PGenerarNotaUnica(pCodigoUsuario, pNombreForma, pTituloForma, pNombreCampo, pTituloCampo,
                        pTemaCampo, pRmtNota);
  });
}

void PVerNota(QWidget* owner, SDCOMConnection& connection, NotesServices services,
              const std::string& pCodUsua, const std::string& pStForNota, int pInRmtNota,
              std::string& modified) {
  const bool saved = ShowNotes(owner, connection, std::move(services), [&](NotesController& c) {
    c.PVerNota(pCodUsua, pStForNota, pInRmtNota);
  });
  // Set only after the window has closed; if loading throws, the caller's string keeps its old
  // value.
  modified = saved ? "S" : "N";
}

}  // namespace quorix
