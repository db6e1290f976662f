#pragma once
// The two lists of a field chooser window ("Campos Disponibles" and "Campos Seleccionados") with
// the four move buttons between them, wired to a FieldChooser: the buttons and the double clicks
// move fields, then `changed` redraws. The report and the Word merge windows are built on it.

#include <QString>
#include <functional>

class QBoxLayout;
class QListWidget;
class QPushButton;
class QWidget;

namespace quorix {

class FieldChooser;

// A push button named `name` (its object name, which the tests find it by).
QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent);

struct MoveCaptions {
  QString chooseOne, chooseAll, returnOne, returnAll;
};

struct FieldChooserLists {
  QListWidget* available = nullptr;
  QListWidget* chosen = nullptr;
};

// Adds the lists and the buttons ("chooseOne", "chooseAll", "returnOne", "returnAll") to `into`.
// `fields` gives the chooser at each move (it must outlive the parent).
FieldChooserLists AddFieldChooserLists(QWidget* parent, QBoxLayout* into,
                                       const MoveCaptions& captions,
                                       std::function<FieldChooser&()> fields,
                                       std::function<void()> changed);
// Shows the chooser's available and chosen fields in the two lists.
void ShowFieldChooserLists(const FieldChooserLists& lists, const FieldChooser& fields);

}  // namespace quorix
