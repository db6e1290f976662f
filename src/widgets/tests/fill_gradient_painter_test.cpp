/*
 * Paints gradients onto small images and compares single pixels with the expected colours, both
 * inside the rectangle and just outside it. Together the tests cover the band colours, the place
 * of the leftover strip, the untouched surroundings and the painter's own state.
 */
#include "widgets/ui/fill_gradient_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace quorix {
namespace {

// The background differs from every gradient colour used here, so a pixel that was not painted can
// be recognised.
QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(1, 2, 3));
  return image;
}

TEST(FillGradientPainter, GridCellHasBothEndColoursAndKeepsItsBottomLine) {
  // A grid cell 60 x 22 shortened by one pixel at the bottom, 255 bands as the grid paints it.
  QImage image = Canvas(60, 22);
  {
    // The inner scope ends the painter before the image's pixels are read.
    QPainter painter(&image);
    // Antialiasing is on to show that the fill keeps exact edges even then.
    painter.setRenderHint(QPainter::Antialiasing);
    FillGradient(painter, QRect(0, 0, 60, 21), QColor(215, 235, 255), QColor(240, 248, 255),
                 GradientDirection::kTopToBottom, 255);
  }
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(215, 235, 255));
  EXPECT_EQ(QColor(image.pixel(59, 0)), QColor(215, 235, 255));
  EXPECT_EQ(QColor(image.pixel(30, 20)), QColor(240, 248, 255));
  EXPECT_EQ(QColor(image.pixel(30, 10)), QColor(228, 242, 255));  // 215 + 25 * 10 / 20 rounded
  EXPECT_EQ(QColor(image.pixel(30, 21)), QColor(1, 2, 3)) << "the grid line row stays";
}

TEST(FillGradientPainter, HorizontalRemainderLiesAtTheRightEdge) {
  QImage image = Canvas(12, 3);
  {
    QPainter painter(&image);
    // Ten columns in three bands give 3 columns each: x 1 to 3 in the end colour, 4 to 6 in
    // between, 7 to 9 in the start colour, which leaves x = 10 over.
    FillGradient(painter, QRect(1, 0, 10, 3), Qt::black, QColor(100, 50, 0),
                 GradientDirection::kRightToLeft, 3);
  }
  EXPECT_EQ(QColor(image.pixel(0, 1)), QColor(1, 2, 3));
  EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(100, 50, 0));  // the end colour starts on the left
  EXPECT_EQ(QColor(image.pixel(7, 1)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(10, 1)), QColor(Qt::black));  // remainder in the start colour
  EXPECT_EQ(QColor(image.pixel(11, 1)), QColor(1, 2, 3));
}

TEST(FillGradientPainter, LeavesThePainterAsItWas) {
  QImage image = Canvas(4, 4);
  QPainter painter(&image);
  // Pen and brush get colours that the gradient does not use, so a change left behind would show.
  painter.setPen(Qt::red);
  painter.setBrush(Qt::green);
  FillGradient(painter, QRect(0, 0, 4, 4), Qt::white, Qt::black, GradientDirection::kTopToBottom,
               4);
  EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
  EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
}

}  // namespace
}  // namespace quorix
