#pragma once
// The window that deletes saved mail merges: the program's definitions with multiple selection;
// "&Aceptar" (or a double click) asks and closes, "&Cancelar" closes. After a confirmed close the
// chosen definitions go with their files.

#include <QDialog>
#include <memory>

#include "framework/word/word_merge_actions.h"

class QTableWidget;

namespace quorix {

class TFrmEliminarWord : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmEliminarWord(IPrompt& prompt, QWidget* parent = nullptr);
  ~TFrmEliminarWord() override;

  // Reads the program's definitions into the grid. Throws the server's Error.
  void Cargar(SDCOMConnection& connection, const std::string& title, const std::string& program);
  // "&Aceptar": with a selection, asks; yes closes the window confirmed.
  void Aceptar();
  bool Confirmed() const { return confirmed_; }
  // The deleting after a confirmed close: files and rows. Refusals and failures are shown through
  // the prompt with the deleting message. True when any definition was deleted.
  bool Eliminar(const std::filesystem::path& mergeFolder);
  QTableWidget& Grid() { return *grid_; }

 private:
  IPrompt& prompt_;
  std::unique_ptr<WordMergeStore> store_;
  std::string program_;
  std::vector<SavedWordMerge> merges_;
  std::vector<int> chosen_;
  bool confirmed_ = false;
  QTableWidget* grid_ = nullptr;
};

}  // namespace quorix
