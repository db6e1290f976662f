#pragma once
// TQNotas: the notes button of a form, a flat 28 x 28 button whose glyph tells whether the
// current record has notes ("NOTASB") or not ("NOTAS"). Give it the form's dataset and session
// values (through Logic()) and the services of the notes window; a click opens the notes.

#include <QToolButton>

#include "components/notes/notes_button.h"
#include "components/notes/notes_services.h"

namespace quorix {

class TQNotas : public QToolButton {
  Q_OBJECT
 public:
  explicit TQNotas(QWidget* parent = nullptr);

  NotesButton& Logic() { return logic_; }
  // The person, desktop and clock the notes window uses (its connection is Logic().Servidor).
  void SetServices(NotesServices services) { services_ = std::move(services); }
  // Form-level existence, with the glyph set to match (the master form chooses its glyph so).
  bool ExistenNotas();

 private:
  void ShowGlyph(const std::string& name);
  NotesButton logic_;
  NotesServices services_;
};

}  // namespace quorix
