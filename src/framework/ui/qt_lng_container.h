#pragma once
// QtLngContainer: a Qt form as a language definition sees it. The components of the form are the
// form itself, then every QObject below it in creation order (Qt's own inner parts, named
// "qt_*", and the inner widgets of combo boxes, item views and tab bars left out), then the
// datasets and the report components the form names.
//
// Which Qt property stands for each published property of the suite's controls:
//
// | Qt class                          | "Caption"    | "Hint"  | "Items" / "Titulos"            |
// "ItemIndex"  |
// |-----------------------------------|--------------|---------|--------------------------------|--------------|
// | the form (a top-level QWidget)    | windowTitle  | toolTip |                                | |
// | QLabel                            | text         | toolTip |                                | |
// | QAbstractButton (push, check,     | text         | toolTip |                                | |
// |   radio, tool buttons)            |              |         |                                | |
// | QGroupBox                         | title        | toolTip |                                | |
// | QComboBox                         |              | toolTip | Items: the item texts          |
// currentIndex | | QListWidget                       |              | toolTip | Items: the item
// texts          | currentRow   | | QTabWidget                        |              | toolTip |
// Items: the tab texts           | currentIndex | | QTableWidget, QTreeWidget         | | toolTip |
// Titulos: the header labels     |              | | QAction                           | text |
// toolTip |                                |              | | QMenu                             |
// title        | toolTip |                                |              | | other QWidgets | |
// toolTip |                                |              | | any QObject with the Q_PROPERTYs  |
// "Caption"    | "Hint"  | "Items" (QStringList)          | "ItemIndex"  | |   of those names | |
// |                                |              |
//
// "DataSet", "DataSource" and "DataField" are the dynamic properties of ui/data_binding.h; a
// label's focus control is its buddy().

#include <QWidget>
#include <memory>
#include <vector>

#include "framework/language/lng_component.h"

namespace quorix {

class QtLngContainer : public ILngContainer {
 public:
  // `reports` are the report components of the form that are no QObjects (a QObject that is an
  // ILngReport is found among the widgets).
  explicit QtLngContainer(QWidget* form, const std::vector<TDataSet*>& dataSets = {},
                          const std::vector<ILngReport*>& reports = {});
  ~QtLngContainer() override;
  std::vector<ILngComponent*> Components() override;

 private:
  std::vector<std::unique_ptr<ILngComponent>> components_;
  std::unique_ptr<ILngContainer> dataSets_;
};

}  // namespace quorix
