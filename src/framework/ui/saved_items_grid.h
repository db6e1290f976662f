#pragma once
// The body of the windows that delete saved reports or merges: a grid of "Número" and "Nombre"
// where rows are picked, "&Aceptar" and "&Cancelar"; a double click picks its row and accepts.

#include <functional>

class QDialog;
class QTableWidget;

namespace quorix {

// Lays the grid and the buttons out in `window`; "&Aceptar" and a double click run `aceptar`,
// "&Cancelar" rejects the window.
QTableWidget* AddSavedItemsGrid(QDialog& window, std::function<void()> aceptar);

}  // namespace quorix
