#pragma once
// The pictures of the panel window, drawn with QPainter: nature symbols, comparison marks,
// status discs, check boxes, the background and the decoration of the top bar.

#include <QColor>
#include <QImage>

class QPainter;
class QRect;
class QString;

namespace quorix {

// The fill colours of the marks, so that tests and the legend agree with the grid.
struct PanelColors {
  static QColor Green() { return {22, 163, 74}; }
  static QColor Red() { return {220, 38, 38}; }
  static QColor Amber() { return {250, 176, 5}; }
  static QColor Blue() { return {37, 99, 235}; }
  static QColor Grey() { return {128, 128, 128}; }
  static QColor PanelBack() { return {203, 219, 234}; }
  static QColor LegendHeader() { return {38, 99, 146}; }
  static QColor GridBack() { return {255, 255, 244}; }
};

// 16 x 16 nature symbol: tipo 'I' an indicator (a pie chart with a pointer), 'V' a variable
// (a pencil); naturaleza 'P' blue, 'N' red, anything else grey.
// A transparent picture of the size, to draw on.
QImage BlankPicture(int w, int h);
// The caption of a window's title band: white bold 13 px text, left-aligned, centred vertically.
void DrawTitleCaption(QPainter& p, const QRect& rect, const QString& caption);

QImage NaturePicture(char tipo, char naturaleza);
// 16 x 16 comparison mark of ImgComp: 0 green up, 1 red down, 2 amber square, 3 empty,
// 4 green down, 5 red up.
QImage ComparisonPicture(int index);
// 16 x 16 status mark of ImgEstatus: 0 red, 1 amber, 2 green, 3 empty, 4 blue disc.
QImage StatusPicture(int index);
// 13 x 13 check box: with a green tick, or empty.
QImage CheckPicture(bool checked);
// The title painted on the background's title band.
inline constexpr const char* kPaintedTitle = "QUORIX HR  \u00b7  Panel de Variables / Indicadores";
// The 715 x 430 background of the three panels, with `title` on its title band.
QImage BackgroundPicture(const QString& title = QString::fromUtf8(kPaintedTitle));
// The 32 x 32 decoration of the top bar.
QImage DecorationPicture();

}  // namespace quorix
