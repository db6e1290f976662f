/*
 * Deletes saved merges in two stages. Cargar opens the store and fills the grid, and Aceptar
 * records the picked numbers and closes the dialog; the caller then runs Eliminar, which does
 * nothing unless Aceptar was confirmed.
 */
#include "framework/ui/word/tfrm_eliminar_word.h"

#include <QTableWidget>

#include "framework/ui/saved_items_grid.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"

namespace quorix {

TFrmEliminarWord::TFrmEliminarWord(IPrompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  grid_ = AddSavedItemsGrid(*this, [this] { Aceptar(); });
}

TFrmEliminarWord::~TFrmEliminarWord() = default;

void TFrmEliminarWord::Cargar(SDCOMConnection& connection, const std::string& title,
                              const std::string& program) {
  setWindowTitle(QString::fromStdString("Quorix - " + title));
  store_ = std::make_unique<WordMergeStore>(connection);
  program_ = program;
  merges_ = store_->Read(program_);
  ShowSavedItems(*grid_, merges_);
}

void TFrmEliminarWord::Aceptar() {
  chosen_ = PickedNumbers(*grid_);
  // With nothing picked, or after a "no", the window stays open and confirmed_ stays false.
  if (chosen_.empty()) return;
  if (!prompt_.AskYesNo(kPreguntaEliminarCombinaciones, windowTitle().toStdString())) return;
  confirmed_ = true;
  accept();
}

bool TFrmEliminarWord::Eliminar(const std::filesystem::path& mergeFolder) {
  if (!confirmed_ || !store_) return false;
  try {
    const WordMergeDeletion done = EliminarCombinaciones(*store_, program_, chosen_, mergeFolder);
    // Refusals do not cancel the rest: with one definition refused and two deleted, the message is
    // shown and the result is still true.
    if (!done.refusals.empty()) {
      std::string text;
      for (const std::string& r : done.refusals) text += (text.empty() ? "" : "\r") + r;
      prompt_.ShowError(kErrorEliminacionCombinacion + text, windowTitle().toStdString());
    }
    return !done.deleted.empty();
  } catch (const std::exception& e) {
    prompt_.ShowError(std::string(kErrorEliminacionCombinacion) + FailureText(e),
                      windowTitle().toStdString());
    return false;
  }
}

}  // namespace quorix
