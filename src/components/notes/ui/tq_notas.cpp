/*
 * Ties a flat tool button to the notes logic: the constructor installs the callbacks through which
 * the logic changes the icon and opens the notes window, and a click only starts that logic. The
 * connection is read when the window opens, so it can be set after construction.
 */
#include "components/notes/ui/tq_notas.h"

#include "components/notes/ui/notes_pictures.h"
#include "components/notes/ui/notes_windows.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"

namespace quorix {

TQNotas::TQNotas(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFixedSize(28, 28);
  setIconSize(QSize(24, 24));
  setToolTip("Notas");
  ShowGlyph(NotesButton::kGlyphEmpty);
  logic_.OnGlyph = [this](const std::string& name) { ShowGlyph(name); };
  logic_.OpenNotes = [this](const NotesRequest& r) {
    if (!logic_.Servidor) return;
    PGenerarNotas(window(), *logic_.Servidor, services_, r.pCodigoUsuario, r.pNombreForma,
                  r.pTituloForma, r.pNombreCampo, r.pTituloCampo, r.pTemaCampo);
  };
  // An exception must not escape a Qt slot, so an Error from the click ends here and goes to the
  // prompt when one is set.
  connect(this, &QToolButton::clicked, this, [this] {
    try {
      logic_.Click();
    } catch (const Error& e) {
      if (services_.prompt) ShowFailure(*services_.prompt, e, logic_.TituloForma);
    }
  });
}

bool TQNotas::ExistenNotas() {
  const bool exist = logic_.ExistenNotas();
  ShowGlyph(exist ? NotesButton::kGlyphNotes : NotesButton::kGlyphEmpty);
  return exist;
}

void TQNotas::ShowGlyph(const std::string& name) {
  setIcon(QIcon(NotesGlyph(QString::fromStdString(name))));
  // A QIcon does not give back the glyph's name, so the property keeps it readable.
  setProperty("glyph", QString::fromStdString(name));
}

}  // namespace quorix
