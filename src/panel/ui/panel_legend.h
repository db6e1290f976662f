#pragma once
// PanelLegend: the static legend of the panel's bottom bar: the "Tipo" box with the six nature
// pictures and the "Estatus" box with the four status discs and their meanings.

#include <QRect>
#include <QWidget>

namespace quorix {

class PanelLegend : public QWidget {
  Q_OBJECT

 public:
  // Placed with its top left at the "Tipo" header box; it spans both boxes.
  explicit PanelLegend(QWidget* parent = nullptr);

  // Where nature picture i is (0-2 indicator positive, negative, neutral; 3-5 variable), and
  // its hint.
  static QRect NatureRect(int i);
  static QString NatureHint(int i);
  // Where status picture i is (0 red, 1 amber, 2 green, 3 blue).
  static QRect StatusRect(int i);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace quorix
