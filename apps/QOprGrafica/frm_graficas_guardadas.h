#pragma once
// TFrmGraficasGuardadas: the saved graphs of a program. To edit: one chosen in the list shows
// its name, title and kind, "&Guardar" keeps the changes. To delete: the ticked ones go with
// "&Eliminar" after a question. A definition that cannot be read is refused with its reason.

#include <QDialog>
#include <string>
#include <vector>

#include "framework/graph/graph_definition.h"
#include "framework/graph/graph_store.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorix {

class IPrompt;

class TFrmGraficasGuardadas : public QDialog {
  Q_OBJECT

 public:
  enum class Modo { Editar, Eliminar };

  // Reads the program's graphs; throws the server's Error.
  TFrmGraficasGuardadas(GraphStore& store, std::string program, std::string user, Modo modo,
                        IPrompt& prompt, QWidget* parent = nullptr);
  ~TFrmGraficasGuardadas() override;

  // Editing: shows the graph of list row `row`; false (and a message) when its definition is
  // refused.
  bool Elegir(int row);
  // Editing: saves the shown graph's name, title and kind; false when nothing was saved.
  bool Guardar();
  // Deleting: deletes the ticked graphs after the question; how many were deleted.
  int Eliminar();

  QListWidget* LstGraficas() const { return list_; }
  QLineEdit* EdtNombre() const { return name_; }
  QLineEdit* EdtTitulo() const { return title_; }
  QComboBox* CmbTipo() const { return kind_; }

 private:
  void Leer();

  GraphStore& store_;
  std::string program_, user_;
  Modo modo_;
  IPrompt& prompt_;
  std::vector<SavedGraph> graphs_;
  int shown_ = -1;
  GraphDefinition definition_;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* title_ = nullptr;
  QComboBox* kind_ = nullptr;
};

}  // namespace quorix
