#pragma once
// PanelLegend: the static legend of the panel's bottom bar: the "Tipo" box with the six nature
// pictures and the "Estatus" box with the four status discs and their meanings.

#include <QRect>
#include <QWidget>
#include <functional>

namespace quorix {

class PanelLegend : public QWidget {
  Q_OBJECT

 public:
  // Placed with its top left at the "Tipo" header box; it spans both boxes.
  explicit PanelLegend(QWidget* parent = nullptr);

  // Where nature picture i is (0-2 indicator positive, negative, neutral; 3-5 variable), and
  // its hint.
  static QRect NatureRect(int i);
  QString NatureHint(int i) const;
  // Where status picture i is (0 red, 1 amber, 2 green, 3 blue).
  static QRect StatusRect(int i);
  // The language of its texts: each Spanish text goes through `translate`; repaints.
  void SetTranslation(std::function<QString(const QString&)> translate);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QString Text(const char* spanish) const;
  std::function<QString(const QString&)> translate_;
};

}  // namespace quorix
