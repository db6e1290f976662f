/*
 * Drives the comparison window and its chart chooser as real widgets and checks them on two
 * levels: the series objects in the chart and the pixels of a grabbed picture. TFrmCompara takes a
 * function that supplies the grid rows, and GraficaCompara builds the first chart from it. The
 * chooser runs modally, so OnChooser has to queue the interaction before the button that opens it
 * is clicked. Palette, Near and Count compare painted pixels with the expected point colours.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPieSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "panel/ui/chart_pictures.h"
#include "panel/ui/compara_window.h"
#include "panel/ui/grafica_window.h"
#include "widgets/ui/xp_button.h"

namespace quorix {
namespace {

const Variant N = Variant::Null();

// Six of the seven rows are ticked and five give a point: the long code finds no element. Point 1
// has a null value, so it is charted as 0 and many checks below treat it apart.
std::vector<FilaGrafica> Grid() {
  auto fila = [](const char* tipo, const char* codigo, const char* nombre, Variant actual,
                 bool marcado) {
    return FilaGrafica{tipo, codigo, nombre, Variant(1.0), std::move(actual), marcado};
  };
  return {
      fila("V", "VENTAS", "Ventas del mes", Variant(1250.5), true),
      fila("I", "ROTA", "Rotaci\u00f3n", N, true),
      fila("I", "COBER", "Cobertura", Variant(860.0), true),
      fila("V", "AUSENTISMO_ANUAL_X", "Ausentismo anual", Variant(70.0), true),  // no point
      fila("V", "HORAS", "Horas extra", Variant(300.0), true),
      fila("I", "MARGEN", "Margen bruto", Variant(540.25), true),
      fila("V", "PLANT", "Plantilla", Variant(420.0), false),
  };
}

QColor Palette(size_t i) {
  const ColorGrafica c = ColorDePunto(i);
  return {c.r, c.g, c.b};
}

// The tolerance applies to each channel separately; 0 asks for the exact colour.
bool Near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the image are (nearly) the colour.
int Count(const QImage& image, QColor colour, int tolerance = 6) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += Near(image.pixelColor(x, y), colour, tolerance);
  }
  return n;
}

// The window on screen, laid out and painted, grabbed and saved for a look. The chart drops
// the pictures of replaced axes later, as the event loop of the modal window would.
QImage Grab(QWidget& w, const char* file) {
  w.show();
  QApplication::processEvents();
  // Deferred deletions are delivered by hand because processEvents may leave them queued; the
  // second processEvents then repaints without the removed items.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  const QImage image = w.grab().toImage();
  image.save(QString::fromLatin1(file));
  return image;
}

// Runs `interact` on the chooser as soon as it is shown modally; closes it in any case.
void OnChooser(std::function<void(TFrmGrafica&)> interact) {
  // A timer of 0 ms fires only once an event loop runs, which here is the loop of the modal
  // chooser. The function is captured by value because OnChooser has returned by then.
  QTimer::singleShot(0, [interact] {
    auto* chooser = qobject_cast<TFrmGrafica*>(QApplication::activeModalWidget());
    if (!chooser) {
      // Falls back to a search of the visible top-level windows when the active modal widget is
      // not the chooser.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* g = qobject_cast<TFrmGrafica*>(w); g && g->isVisible()) chooser = g;
      }
    }
    // In a lambda this returns from the lambda only: the test is marked as failed but the calling
    // test body goes on.
    ASSERT_NE(chooser, nullptr);
    interact(*chooser);
    // Without this a chooser left open by the interaction would keep the modal loop, and so the
    // test, from ending. One that is already closed is left alone, which keeps its result.
    if (chooser->isVisible()) chooser->done(0);
  });
}

void ClickPicture(TFrmGrafica& g, int numero) { QTest::mouseClick(g.Img(numero), Qt::LeftButton); }

TEST(ChartWindow, OpensAsABarChartWithOneColourAndOneMarkPerPoint) {
  TFrmCompara w(Grid);
  w.GraficaCompara();
  EXPECT_EQ(w.size(), QSize(688, 453));
  EXPECT_EQ(w.CGraf()->title(), QString::fromUtf8("Comparaci\u00f3n de Indicadores"));
  ASSERT_EQ(w.CGraf()->series().size(), 1);
  auto* bars = qobject_cast<QStackedBarSeries*>(w.CGraf()->series()[0]);
  ASSERT_NE(bars, nullptr);
  EXPECT_TRUE(bars->isLabelsVisible());
  const QStringList names = {"Ventas del mes", QString::fromUtf8("Rotaci\u00f3n"), "Cobertura",
                             "Horas extra", "Margen bruto"};
  // An assertion, because the loop uses the same index for the bar sets and the names.
  ASSERT_EQ(bars->count(), names.size());
  for (int i = 0; i < bars->count(); ++i) {
    EXPECT_EQ(bars->barSets()[i]->label(), names[i]);
    // Each point is a bar set of its own, which is what gives it a separate colour and label.
    EXPECT_EQ(bars->barSets()[i]->color(), Palette(i));
  }
  // Set 1 is read at category 1, the place of its own point on the axis.
  EXPECT_EQ(bars->barSets()[1]->at(1), 0.0);  // the null value

  const QImage image = Grab(w, "/tmp/chart_bar.png");
  ASSERT_EQ(image.size(), QSize(688, 453));
  // The rounded region cuts the corners and the outermost two pixels.
  EXPECT_FALSE(w.mask().contains(QPoint(0, 200)));
  EXPECT_FALSE(w.mask().contains(QPoint(4, 4)));
  EXPECT_TRUE(w.mask().contains(QPoint(2, 200)));
  EXPECT_TRUE(w.mask().contains(QPoint(344, 2)));
  EXPECT_FALSE(w.mask().contains(QPoint(687, 200)));
  // Every bar shows in its own colour; the chart and the left edge have their colours.
  for (int i = 0; i < 5; ++i) {
    if (i == 1) continue;  // a zero bar has no height
    // Counts pixels instead of probing one place, so the check does not depend on where the chart
    // lays out its bars.
    EXPECT_GT(Count(image, Palette(i), 3), 200) << i;
  }
  // Flat areas must match exactly; the title bar pixel below is allowed a difference of 40 per
  // channel.
  EXPECT_TRUE(Near(image.pixelColor(8, 200), ChartColors::Back(), 0));
  EXPECT_TRUE(Near(image.pixelColor(1, 200), Qt::white, 0));
  EXPECT_TRUE(Near(image.pixelColor(3, 200), ChartColors::Strip(), 0));
  EXPECT_TRUE(Near(image.pixelColor(400, 10), ChartColors::TitleBottom(), 40));
  EXPECT_FALSE(w.SpeedButton2()->isVisible());
  EXPECT_EQ(w.SpeedButton1()->geometry(), QRect(658, 6, 17, 17));
  EXPECT_EQ(w.CGrafView()->geometry().size(), QSize(649, 374));
}

TEST(ChartWindow, WithoutTickedRowsTheChartCarriesOnlyItsTitle) {
  TFrmCompara w([] {
    auto filas = Grid();
    for (auto& f : filas) f.marcado = false;
    return filas;
  });
  w.GraficaCompara();
  // With no points there is still one series, a bar series without sets, and no axes are added.
  ASSERT_EQ(w.CGraf()->series().size(), 1);
  EXPECT_EQ(qobject_cast<QAbstractBarSeries*>(w.CGraf()->series()[0])->count(), 0);
  EXPECT_TRUE(w.CGraf()->axes().isEmpty());
  const QImage image = Grab(w, "/tmp/chart_empty.png");
  // Fewer than 30 pixels of a point colour may occur, against more than 200 for a bar that is
  // really drawn.
  for (size_t i = 0; i < 5; ++i) EXPECT_LT(Count(image, Palette(i), 3), 30) << i;
}

TEST(ChartWindow, TheChooserChangesTheKindOnlyWithAceptar) {
  TFrmCompara w(Grid);
  w.GraficaCompara();
  w.show();
  // Looked up again at each use, because an accepted choice replaces the series and an old pointer
  // would no longer be valid.
  auto series = [&w] { return w.CGraf()->series().value(0); };

  // "Line" with "&Aceptar": a line without marks.
  OnChooser([](TFrmGrafica& g) {
    ClickPicture(g, 3);
    EXPECT_TRUE(g.Sh(3)->isVisible());
    QTest::mouseClick(g.xpButton1(), Qt::LeftButton);
    // The result is read here, inside the interaction, while the chooser is sure to exist.
    EXPECT_EQ(g.result(), TFrmGrafica::kAceptar);
  });
  // Returns only after the chooser has closed, so the checks below see the finished change.
  w.SpeedButton3()->click();
  ASSERT_EQ(w.CGraf()->series().size(), 1);
  auto* line = qobject_cast<QLineSeries*>(series());
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->pointLabelsVisible());
  EXPECT_EQ(line->count(), 5);
  // The x value is the index of the point, so the third point, "Cobertura", lies at (2, 860).
  EXPECT_EQ(line->at(2), QPointF(2, 860.0));
  Grab(w, "/tmp/chart_line.png");

  // "Pie" with "&Cancelar", then with the close box: the line stays.
  OnChooser([](TFrmGrafica& g) {
    ClickPicture(g, 6);
    QTest::mouseClick(g.xpButton2(), Qt::LeftButton);
    EXPECT_EQ(g.result(), TFrmGrafica::kCancelar);
  });
  w.SpeedButton3()->click();
  // The same pointer as before shows that cancelling did not rebuild the series at all, not merely
  // that the kind is the same.
  EXPECT_EQ(series(), line);
  OnChooser([](TFrmGrafica& g) {
    ClickPicture(g, 6);
    g.close();
  });
  w.SpeedButton3()->click();
  // Closing the window counts as cancelling, even though a picture had been clicked.
  EXPECT_EQ(series(), line);

  // "&Aceptar" without a choice reloads the same kind.
  OnChooser([](TFrmGrafica& g) { QTest::mouseClick(g.xpButton1(), Qt::LeftButton); });
  w.SpeedButton3()->click();
  // Here the pointer is not compared with the old one: accepting loads the points again and may
  // build a new series of the same kind.
  ASSERT_NE(qobject_cast<QLineSeries*>(series()), nullptr);
  EXPECT_EQ(qobject_cast<QLineSeries*>(series())->count(), 5);

  // "Bar" again: the marks are back.
  OnChooser([](TFrmGrafica& g) {
    ClickPicture(g, 1);
    QTest::mouseClick(g.xpButton1(), Qt::LeftButton);
  });
  w.SpeedButton3()->click();
  auto* bars = qobject_cast<QStackedBarSeries*>(series());
  ASSERT_NE(bars, nullptr);
  // The line before had no marks, so they must be switched on again with the kind and not carried
  // over.
  EXPECT_TRUE(bars->isLabelsVisible());
  EXPECT_EQ(w.CGraf()->title(), QString::fromUtf8("Comparaci\u00f3n de Indicadores"));
}

// Covers kinds 2, 4, 5 and 6; bar and line, 1 and 3, are checked in the tests above. Each entry
// pairs a kind with a check of its series type, its five points and its marks, and the pixels are
// then checked in the same way for all four.
TEST(ChartWindow, EveryKindDrawsItsSeriesWithItsMarks) {
  const struct {
    int numero;
    const char* file;
    std::function<bool(QAbstractSeries*)> check;
  } kinds[] = {
      {2, "/tmp/chart_hbar.png",
       [](QAbstractSeries* s) {
         auto* b = qobject_cast<QHorizontalStackedBarSeries*>(s);
         return b && b->isLabelsVisible() && b->count() == 5;
       }},
      {4, "/tmp/chart_area.png",
       [](QAbstractSeries* s) {
         auto* a = qobject_cast<QAreaSeries*>(s);
         // An area series keeps its points in its upper line, so that is where they are counted.
         return a && !a->pointLabelsVisible() && a->upperSeries()->count() == 5;
       }},
      {5, "/tmp/chart_point.png",
       [](QAbstractSeries* s) {
         auto* p = qobject_cast<QScatterSeries*>(s);
         // A scatter series has one colour for all its points, so the palette colours have to be
         // set point by point; point 3 is taken as a sample.
         return p && p->pointLabelsVisible() && p->count() == 5 &&
                p->pointConfiguration(3)
                        .value(QXYSeries::PointConfiguration::Color)
                        .value<QColor>() == Palette(3);
       }},
      {6, "/tmp/chart_pie.png",
       [](QAbstractSeries* s) {
         auto* p = qobject_cast<QPieSeries*>(s);
         // The null point still counts as a slice, although its value 0 gives it no angle.
         if (!p || p->count() != 5) return false;
         for (int i = 0; i < 5; ++i) {
           if (p->slices()[i]->isLabelVisible() || p->slices()[i]->color() != Palette(i))
             return false;
         }
         return true;
       }},
  };
  for (const auto& k : kinds) {
    // A new window for each kind, so that nothing from the previous series can make a check pass.
    TFrmCompara w(Grid);
    w.GraficaCompara();
    w.show();
    TFrmGrafica chooser;
    // The chooser is never shown here: the click handler is called with the picture's name, and
    // AplicarSelector gets the accepted result directly, which avoids the modal loop.
    chooser.Img4Click(QStringLiteral("Img%1").arg(k.numero));
    w.AplicarSelector(TFrmGrafica::kAceptar, chooser);
    ASSERT_EQ(w.CGraf()->series().size(), 1) << k.file;
    EXPECT_TRUE(k.check(w.CGraf()->series()[0])) << k.file;
    const QImage image = Grab(w, k.file);
    // Every point's colour is on screen (the null point has no area of its own).
    for (int i = 0; i < 5; ++i) {
      // Point 1 has the value 0 and fills no area as a bar, an area or a slice. Kind 5 draws a
      // mark even at 0, so there its colour is expected too.
      if (i == 1 && k.numero != 5) continue;
      // The limit is far lower than the 200 used for bars, since it also has to hold for the small
      // marks of kind 5.
      EXPECT_GT(Count(image, Palette(i), 4), 20) << k.file << " colour " << i;
    }
  }
}

TEST(ChartWindow, ChooserShowsTheFrameOfTheChosenPicture) {
  TFrmGrafica g;
  EXPECT_EQ(g.windowTitle(), QString::fromUtf8("Gr\u00e1fica"));
  EXPECT_EQ(g.size(), QSize(316, 203));
  EXPECT_EQ(g.FSelGrafica(), 0);
  EXPECT_EQ(g.xpButton1()->Caption(), "&Aceptar");
  EXPECT_EQ(g.xpButton2()->Caption(), "&Cancelar");
  EXPECT_EQ(g.Img(5)->geometry(), QRect(122, 92, 69, 60));
  // The frame lies 4 pixels outside its picture on each side: 122 - 4 = 118, 92 - 4 = 88, 69 + 8 =
  // 77 and 60 + 8 = 68.
  EXPECT_EQ(g.Sh(5)->geometry(), QRect(118, 88, 77, 68));
  g.show();
  ClickPicture(g, 2);
  ClickPicture(g, 5);
  EXPECT_EQ(g.FSelGrafica(), 5);
  // Two pictures were clicked, so this also shows that the frame of the first one went away.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(g.Sh(i)->isVisible(), i == 5) << i;
  const QImage image = Grab(g, "/tmp/chart_chooser.png");
  const QColor navy(0, 0, 128);
  EXPECT_TRUE(Near(image.pixelColor(119, 120), navy, 0));  // left side of Sh5
  // Row 154 is below the picture, which ends at row 151, and inside the frame, which ends at row
  // 155.
  EXPECT_TRUE(Near(image.pixelColor(150, 154), navy, 0));  // bottom side of Sh5
  EXPECT_FALSE(Near(image.pixelColor(23, 40), navy, 0));   // Sh1 hidden
  EXPECT_TRUE(Near(image.pixelColor(5, 5), ChartColors::Back(), 0));
}

TEST(ChartWindow, TheTitleBarDragsTheWindowOnlyFromItsTopPixels) {
  TFrmCompara w(Grid);
  w.GraficaCompara();
  w.show();
  // A known starting position, from which the expected positions below are worked out.
  w.move(100, 100);
  QWidget* title = w.findChild<QWidget*>(QStringLiteral("Image2"));
  ASSERT_NE(title, nullptr);
  // Pressed at (50, 10) and moved to (80, 30), the window has to follow by (30, 20), from (100,
  // 100) to (130, 120). The move ends below the top 27 pixels, so only the place of the press
  // decides whether a drag starts.
  QTest::mousePress(title, Qt::LeftButton, {}, QPoint(50, 10));
  // Built by hand so that the event carries the held left button and a global position that
  // matches the local one.
  QMouseEvent move(QEvent::MouseMove, QPointF(80, 30), title->mapToGlobal(QPointF(80, 30)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(title, &move);
  QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(80, 30));
  EXPECT_EQ(w.pos(), QPoint(130, 120));
  // A press below the top 27 pixels does not start a drag.
  QTest::mousePress(title, Qt::LeftButton, {}, QPoint(50, 28));
  QMouseEvent again(QEvent::MouseMove, QPointF(90, 28), title->mapToGlobal(QPointF(90, 28)),
                    Qt::NoButton, Qt::LeftButton, {});
  // The pointer moves 40 pixels to the right, so a drag started by mistake would show in the
  // position.
  QApplication::sendEvent(title, &again);
  QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(90, 28));
  EXPECT_EQ(w.pos(), QPoint(130, 120));
  QTest::mouseClick(w.SpeedButton1(), Qt::LeftButton);
  // The button at the right end of the title bar closes the window.
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace quorix
