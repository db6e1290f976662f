#pragma once
// The chart kind's row of the chart windows: a combo of the panel's six kinds ("CmbTipo") and a
// button ("BtnElegirTipo") that opens the panel's picture chooser with the current kind framed.

class QComboBox;
class QFormLayout;
class QWidget;

namespace quorix {

// Adds the row "Tipo" to `form`; the combo it returns belongs to `parent`.
QComboBox* AddGraphKindRow(QFormLayout& form, QWidget* parent);

// The picture chooser over `parent`: "&Aceptar" with a picture chosen sets `kind` to it; any
// other answer leaves it as it was.
void ChooseGraphKind(QComboBox& kind, QWidget* parent);

}  // namespace quorix
