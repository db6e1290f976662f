/*
 * Builds two lists with four move buttons between them and connects them to a chooser that holds
 * the real state. A click turns the selected rows into positions, passes them to the chooser and
 * then calls `changed`, where the owner is expected to redraw through `ShowFieldChooserLists`. The
 * lists are only a view: row i must be entry i of the matching chooser list, so they have to be
 * refilled after every move.
 */
#include "framework/ui/field_chooser_lists.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "framework/report/field_chooser.h"

namespace quorix {

namespace {

// Goes through the rows from top to bottom, so the positions come out in ascending order whatever
// order the user clicked them in.
std::vector<int> SelectedRows(const QListWidget& list) {
  std::vector<int> rows;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->isSelected()) rows.push_back(i);
  return rows;
}

QListWidget* MakeList(const QString& title, QBoxLayout* into, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* list = new QListWidget(box);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  (new QVBoxLayout(box))->addWidget(list);
  // The stretch of 1, given to both lists, makes them share the spare width equally while the
  // arrow column keeps its own size.
  into->addWidget(box, 1);
  return list;
}

}  // namespace

QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

FieldChooserLists AddFieldChooserLists(QWidget* parent, QBoxLayout* into,
                                       const MoveCaptions& captions,
                                       std::function<FieldChooser&()> fields,
                                       std::function<void()> changed) {
  FieldChooserLists lists;
  lists.available = MakeList(QStringLiteral("Campos Disponibles"), into, parent);
  auto* arrows = new QVBoxLayout;
  QPushButton* chooseOne = MakeButton(captions.chooseOne, "chooseOne", parent);
  QPushButton* chooseAll = MakeButton(captions.chooseAll, "chooseAll", parent);
  QPushButton* returnOne = MakeButton(captions.returnOne, "returnOne", parent);
  QPushButton* returnAll = MakeButton(captions.returnAll, "returnAll", parent);
  arrows->addStretch();
  for (QPushButton* b : {chooseOne, chooseAll, returnOne, returnAll}) arrows->addWidget(b);
  arrows->addStretch();
  into->addLayout(arrows);
  lists.chosen = MakeList(QStringLiteral("Campos Seleccionados"), into, parent);

  // Plain copies of the pointers for the handlers to capture, since `lists` is a local that is
  // gone by the time of the first click.
  QListWidget* available = lists.available;
  QListWidget* chosen = lists.chosen;
  // Holds its own copies of both callbacks and asks for the chooser at each move, so the owner may
  // return a different one later. The step runs before `changed`, which lets the redraw see the
  // new state.
  auto move = [fields, changed](std::function<void(FieldChooser&)> step) {
    step(fields());
    changed();
  };
  // `parent` is the context object of the connections, so Qt drops them when it is destroyed and
  // no handler runs after that.
  QObject::connect(chooseOne, &QPushButton::clicked, parent, [move, available] {
    move([available](FieldChooser& f) { f.Choose(SelectedRows(*available)); });
  });
  QObject::connect(chooseAll, &QPushButton::clicked, parent,
                   [move] { move([](FieldChooser& f) { f.ChooseAll(); }); });
  QObject::connect(returnOne, &QPushButton::clicked, parent, [move, chosen] {
    move([chosen](FieldChooser& f) { f.Return(SelectedRows(*chosen)); });
  });
  QObject::connect(returnAll, &QPushButton::clicked, parent,
                   [move] { move([](FieldChooser& f) { f.ReturnAll(); }); });
  QObject::connect(available, &QListWidget::itemDoubleClicked, parent,
                   [move, available](QListWidgetItem* item) {
                     // The row is read before the move because a redraw clears the list and
                     // deletes `item`. Only the number is carried into the step.
                     const int row = available->row(item);
                     move([row](FieldChooser& f) { f.Choose({row}); });
                   });
  QObject::connect(chosen, &QListWidget::itemDoubleClicked, parent,
                   [move, chosen](QListWidgetItem* item) {
                     const int row = chosen->row(item);
                     move([row](FieldChooser& f) { f.Return({row}); });
                   });
  return lists;
}

void ShowFieldChooserLists(const FieldChooserLists& lists, const FieldChooser& fields) {
  auto fill = [](QListWidget& list, const std::vector<ChooserEntry>& entries) {
    // Clearing also drops the selection, so rows picked before a move cannot be applied to entries
    // that have since shifted.
    list.clear();
    for (const ChooserEntry& e : entries) list.addItem(QString::fromStdString(e.caption));
  };
  fill(*lists.available, fields.Available());
  fill(*lists.chosen, fields.Chosen());
}

}  // namespace quorix
