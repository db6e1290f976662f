/*
 * Drives the real panel window against a fake data source and checks what a person would see: cell
 * text, colours read from grabbed images, button states, and the calls the source logs. The
 * fixture fills the source, shows the form and lets its first load run, so a test body starts with
 * a full grid. Loads and header clicks reorder the rows, so tests look a row up by its code, then
 * turn the cell into window or viewport coordinates to read pixels or click. Hooks in the source
 * run code in the middle of a load. The last test checks the small drawn pictures without a
 * window.
 */
#include "panel/ui/frm_zelmi.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "fake_panel_source.h"
#include "panel/logic/panel_rules.h"
#include "panel/ui/panel_grid.h"
#include "panel/ui/panel_pictures.h"
#include "platform/error.h"
#include "platform/scripted_prompt.h"
#include "widgets/ui/qx_cmb_codigo.h"
#include "widgets/ui/xp_button.h"

namespace quorix {
namespace {

using testing::FakePanelSource;

// A company with one row of every comparison code and status.
void Empresa(FakePanelSource& s) {
  const Variant N = Variant::Null();
  // The targets decide the status: SUBE is now at 150, between 100 and 200, so amber; BAJA at 80
  // is under 100, so red; IGUAL at 30 has passed 20, so green. Nature "N" turns the scale round,
  // and 8 is below 10, so the last row is green. NEUTRA has no nature, which gives "U" and blue
  // although its value rises from 5 to 7.
  s.variables = {
      {"SUBE", "Ventas", "P", 100.0, 200.0, "NM"},                   // PA, amber
      {"BAJA", "Producción", "P", 100.0, 200.0, "NM"},               // PD, red status
      {"IGUAL", "Plantilla", "P", 10.0, 20.0, "RH"},                 // PI, green
      {"NEUTRA", "Horas extra", N, N, N, "NM"},                      // U, blue
      {"ABCDEFGHIJKLMNOPQRST", "Código largo", "N", 20.0, 10.0, N},  // ND, green
  };
  s.indicadores = {
      {"ROTA", "Rotación", "N", 5.0, 2.0, {}},      // NA, red
      {"COBER", "Cobertura", "P", 50.0, 90.0, {}},  // NI
  };
  // The letter in front tells variables from indicators; the one at the end marks the latest value
  // (U) or the one before it (A). In the history SUBE therefore shows 150 in column 4 and 100 in
  // column 3. The long COBER value makes thousands separators appear in the grid.
  s.valores = {
      {"V:SUBE:U", 150.0},
      {"V:SUBE:A", 100.0},
      {"V:BAJA:U", 80.0},
      {"V:BAJA:A", 120.0},
      {"V:IGUAL:U", 30.0},
      {"V:IGUAL:A", 30.0},
      {"V:NEUTRA:U", 7.0},
      {"V:NEUTRA:A", 5.0},
      {"V:ABCDEFGHIJKLMNOPQRST:U", 8.0},
      {"V:ABCDEFGHIJKLMNOPQRST:A", 9.0},
      {"I:ROTA:U", 6.0},
      {"I:ROTA:A", 4.0},
      {"I:COBER:U", 1234567.891},
      {"I:COBER:A", 1234567.891},
  };
}

bool Near(QColor a, QColor b, int tolerance = 0) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Describe(QColor c) {
  return "(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
         std::to_string(c.blue()) + ")";
}

class FrmZelmiTest : public ::testing::Test {
 protected:
  // The source must be filled and the prompt set before the form is shown, because showing it
  // starts the load. The company list is also ready by then, with the first entry chosen. The load
  // runs while events are processed, so without that last step the tests would find a grid that is
  // not loaded yet.
  FrmZelmiTest() {
    Empresa(source);
    form = std::make_unique<TFrmZelmi>(source);
    form->SetPrompt(&prompt);
    form->CBEmpresas()->AddItem("Quorix Demo S.A.", "1");
    form->CBEmpresas()->AddItem("Quorix Servicios", "2");
    form->CBEmpresas()->setCurrentIndex(0);
    form->show();
    QCoreApplication::processEvents();  // the show's load
  }

  TPanelGrid* Grid() const { return form->SGVaria(); }

  // Looks for the row by the code text that follows the first character of column 0. Fifteen
  // characters are compared, so a longer code has to be given cut: ABCDEFGHIJKLMNOPQRST is found
  // as ABCDEFGHIJKLMNO. The match is by prefix and the first hit wins. Row 0 is the header and is
  // skipped.
  int RowOf(const std::string& code) const {
    for (int r = 1; r < Grid()->RowCount(); ++r) {
      if (Grid()->Cells(0, r).toStdString().substr(1, 15).find(code) == 0) return r;
    }
    ADD_FAILURE() << "no row " << code;
    return 1;
  }

  // A cell's rectangle in the window.
  QRect InWindow(int column, int row) const {
    // The result depends on the scroll position, so take it after ScrollRight() when the cell lies
    // in the right-hand columns, and use it with an image grabbed at that same position.
    const QRect r = Grid()->CellRect(column, row);
    return QRect(Grid()->mapTo(form.get(), r.topLeft()), r.size());
  }

  QImage Grab() const { return form->grab().toImage(); }

  // The ten columns are wider than the grid: "Est", "Cm" and "Md" are seen scrolled right.
  void ScrollRight() {
    Grid()->horizontalScrollBar()->setValue(Grid()->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
  }

  // The window as it appears on screen: outside its region nothing is drawn.
  void Save(const QString& name) const {
    QImage shot(form->size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    QPainter p(&shot);
    p.setClipRegion(form->mask());
    p.drawImage(0, 0, Grab());
    p.end();
    shot.save("/tmp/panel_" + name + ".png");
  }

  // CellRect() counts from the grid's corner while the simulated click counts from the viewport's,
  // so the viewport's offset is taken off. With a viewport at (0, 20), a cell centre at (50, 60)
  // is clicked at (50, 40). The cell has to be scrolled into view first.
  void ClickViewport(int column, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QRect r = Grid()->CellRect(column, row);
    const QPoint p = r.center() - Grid()->viewport()->pos();
    QTest::mouseClick(Grid()->viewport(), button, {}, p);
  }

  void ClickHeader(int column) {
    const QRect r = Grid()->CellRect(column, 0);
    const QPoint p = r.center() - Grid()->horizontalHeader()->pos();
    QTest::mouseClick(Grid()->horizontalHeader()->viewport(), Qt::LeftButton, {}, p);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int r = 1; r < Grid()->RowCount(); ++r) {
      out.push_back(NombreColumna0(Grid()->Cells(0, r).toStdString()));
    }
    return out;
  }

  // Declared before the form so that it is destroyed after it: the form is built on this object.
  FakePanelSource source;
  std::unique_ptr<TFrmZelmi> form;
  ScriptedPrompt prompt;
};

TEST_F(FrmZelmiTest, ShowLoadsTheGridAndDeletesTheSnapshot) {
  EXPECT_TRUE(prompt.History().empty());
  EXPECT_EQ(Grid()->RowCount(), 8);
  EXPECT_EQ(Grid()->Cells(0, 0), "Variables");
  EXPECT_EQ(Grid()->Cells(4, 0), "VA");
  EXPECT_EQ(Grid()->Cells(9, 0), "Md");
  // A host without "ONLINE": the history, and the button offers the online values.
  EXPECT_EQ(form->xpBtnOnLine()->Caption(), "En Linea");
  EXPECT_EQ(form->LblValores()->text(), "Valores históricos");
  EXPECT_FALSE(form->PBCarga()->isVisible());
  EXPECT_FALSE(form->xpBtnComparar()->isEnabled());
  // The delete must be the last call: the snapshot is emptied after the load, when the rows have
  // been read.
  EXPECT_EQ(source.llamadas.back(), "EjecutarSQL:DELETE FROM IG_HISTT");
  EXPECT_EQ(Grid()->Cells(4, RowOf("COBER")), "1,234,567.891");
  EXPECT_EQ(Grid()->Cells(0, RowOf("ABCDEFGHIJKLMNO")).toStdString(),
            TextoColumna0("V", "ABCDEFGHIJKLMNOPQRST", "Código largo"));
  EXPECT_EQ(form->objectName(), TFrmZelmi::kClaseVentana);
  EXPECT_EQ(form->windowRole(), TFrmZelmi::kClaseVentana);
  EXPECT_EQ(form->size(), QSize(710, 420));
  // The tester checks the model's consistency as soon as it is built. In Fatal mode a broken model
  // stops the test program instead of adding a failure.
  QAbstractItemModelTester tester(Grid()->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  Save("window");
}

// The company list opened with a click below its box shows the current company's name on its
// highlight, so a person sees where he is.
TEST_F(FrmZelmiTest, TheCompanyListShowsTheCurrentCompanyHighlighted) {
  QComboBox* box = form->CBEmpresas();
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  EXPECT_GE(list->window()->mapToGlobal(QPoint(0, 0)).y(),
            box->mapToGlobal(QPoint(0, 0)).y() + box->height() - 1);  // below it
  const QRect row = list->visualRect(list->model()->index(0, 0));
  const QImage image = list->grab().toImage();
  // Colours are counted instead of read at one point, because the text's position and the
  // smoothing of its edges depend on the font. More than half of the row must be close to the
  // highlight blue, and more than 20 light pixels show that the name is drawn on it.
  int highlight = 0, text = 0;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      highlight += Near(c, QColor(38, 99, 146), 8) ? 1 : 0;
      text += c.lightness() > 200 ? 1 : 0;
    }
  EXPECT_GT(highlight, row.width() * row.height() / 2) << "the current row is not highlighted";
  EXPECT_GT(text, 20) << "no light text on the current row";
  box->hidePopup();
}

// The window is 710 by 420, so its last pixel is (709, 419). Near the top-left corner (2, 0) is
// cut off while (3, 3) and (9, 0) remain, which describes a rounded corner. Points at the other
// corners mirror these, such as (700, 0) for (9, 0), since 709 - 9 = 700.
TEST_F(FrmZelmiTest, TheRegionCutsTheCorners) {
  const QRegion mask = form->mask();
  for (QPoint outside : {QPoint(0, 0), QPoint(709, 0), QPoint(0, 419), QPoint(709, 419),
                         QPoint(1, 1), QPoint(708, 418), QPoint(2, 0)}) {
    EXPECT_FALSE(mask.contains(outside)) << outside.x() << "," << outside.y();
  }
  for (QPoint inside : {QPoint(9, 0), QPoint(0, 9), QPoint(700, 0), QPoint(709, 410),
                        QPoint(355, 210), QPoint(3, 3), QPoint(706, 416)}) {
    EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
  }
}

TEST_F(FrmZelmiTest, CellsShowGradientsFillsAndMarks) {
  const QImage img = Grab();
  // Header and data gradients, from their top line to the last line above the grid line.
  const QRect h = InWindow(1, 0);
  EXPECT_EQ(QColor(img.pixel(h.left() + 1, h.top())), QColor(217, 212, 170));
  EXPECT_EQ(QColor(img.pixel(h.left() + 1, h.bottom() - 1)), QColor(255, 254, 211));
  const QRect d = InWindow(1, RowOf("SUBE"));
  EXPECT_EQ(QColor(img.pixel(d.left() + 1, d.top())), QColor(215, 235, 255));
  EXPECT_EQ(QColor(img.pixel(d.left() + 1, d.bottom() - 1)), QColor(240, 248, 255));
  EXPECT_EQ(QColor(img.pixel(d.left() + 1, d.bottom())), QColor(255, 255, 244))
      << "the line under the gradient keeps the grid line visible";

  // The fill says whether the change is good, not its direction: SUBE rises and the "N" row falls,
  // yet both are green. A move the wrong way is red and an unchanged value yellow.
  struct Fill {
    const char* code;
    QColor color;
  } fills[] = {{"SUBE", {0, 128, 0}}, {"ABCDEFGHIJKLMNO", {0, 128, 0}}, {"BAJA", {255, 0, 0}},
               {"ROTA", {255, 0, 0}}, {"IGUAL", {255, 210, 26}},        {"COBER", {255, 210, 26}}};
  for (const Fill& f : fills) {
    const QRect c = InWindow(4, RowOf(f.code));
    EXPECT_EQ(QColor(img.pixel(c.left() + 1, c.top())), f.color) << f.code;
    EXPECT_EQ(QColor(img.pixel(c.left() + 1, c.bottom())), f.color) << f.code;
  }
  const QRect plain = InWindow(4, RowOf("NEUTRA"));
  EXPECT_EQ(QColor(img.pixel(plain.left() + 1, plain.top())), QColor(215, 235, 255));

  // Status discs: the centre of column 7 in the disc's colour.
  ScrollRight();
  Save("scrolled");
  const QImage right = Grab();
  // Ranges instead of exact colours, so shading inside a disc does not fail the test. No colour
  // fits two of the ranges, so the four discs cannot be mistaken for one another.
  struct Disc {
    const char* code;
    const char* estado;
    bool (*is)(QColor);
  } discs[] = {
      {"BAJA", "R", [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }},
      {"SUBE", "A", [](QColor c) { return c.red() > 200 && c.green() > 130 && c.blue() < 80; }},
      {"IGUAL", "V", [](QColor c) { return c.green() > 130 && c.red() < 90 && c.blue() < 120; }},
      {"NEUTRA", "Z", [](QColor c) { return c.blue() > 180 && c.red() < 90; }},
  };
  for (const Disc& disc : discs) {
    const int row = RowOf(disc.code);
    EXPECT_EQ(Grid()->Cells(7, row), disc.estado) << disc.code;
    const QColor c = right.pixel(InWindow(7, row).center());
    EXPECT_TRUE(disc.is(c)) << disc.code << " " << Describe(c);
  }
  // Comparison marks: green up for "PA", red down for "PD", nothing for "U".
  const QRect up = InWindow(5, RowOf("SUBE"));
  EXPECT_TRUE(QColor(right.pixel(up.center().x(), up.center().y() + 3)).green() > 130);
  const QRect none = InWindow(5, RowOf("NEUTRA"));
  // Halfway down, the gradient from (215,235,255) to (240,248,255) is near (227,241,255), so a
  // cell without a mark stays within the tolerance of 12.
  EXPECT_TRUE(Near(right.pixel(none.center()), QColor(227, 241, 255), 12))
      << Describe(right.pixel(none.center()));
  // Column 9 keeps its text hidden: the cell is the bare gradient.
  const QRect md = InWindow(9, RowOf("SUBE"));
  EXPECT_EQ(Grid()->Cells(9, RowOf("SUBE")), "NM");
  // The gradient changes from top to bottom, so a horizontal line through it has one colour. A
  // single pixel of text on that line would differ.
  for (int x = md.left(); x <= md.right(); ++x) {
    EXPECT_EQ(QColor(right.pixel(x, md.center().y())),
              QColor(right.pixel(md.left(), md.center().y())));
  }
}

int GreenPixels(const QImage& img, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = img.pixel(x, y);
      n += c.green() > 120 && c.red() < 120 && c.blue() < 140;
    }
  }
  return n;
}

TEST_F(FrmZelmiTest, CheckingARowEnablesCompararAndUncheckingDisablesIt) {
  ScrollRight();
  const int row = RowOf("SUBE");
  const QRect box = InWindow(8, row);
  EXPECT_EQ(GreenPixels(Grab(), box), 0);
  ClickViewport(8, row);
  EXPECT_EQ(Grid()->Cells(8, row), "S");
  EXPECT_TRUE(form->xpBtnComparar()->isEnabled());
  EXPECT_GT(GreenPixels(Grab(), box), 6) << "the tick";
  EXPECT_EQ(form->FilasComparacion(), std::vector<int>{row});
  Save("checked");
  ClickViewport(8, RowOf("BAJA"), Qt::RightButton);  // any button toggles
  ClickViewport(8, row);
  EXPECT_TRUE(form->xpBtnComparar()->isEnabled()) << "another row is still checked";
  ClickViewport(8, RowOf("BAJA"));
  EXPECT_FALSE(form->xpBtnComparar()->isEnabled());
  EXPECT_EQ(GreenPixels(Grab(), box), 0);
  ClickViewport(7, row);  // other columns do nothing
  EXPECT_EQ(Grid()->Cells(8, row), "N");
}

TEST_F(FrmZelmiTest, HeaderClicksSortUpThenDown) {
  ClickHeader(0);
  std::vector<std::string> names = Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << names.front();
  ClickHeader(0);
  names = Names();
  EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend())) << names.front();
  ClickHeader(4);  // current value, ascending again
  // The sort is by number: 6 comes first and 1,234,567.891 last, while as text the long number
  // would come before "6".
  EXPECT_EQ(NombreColumna0(Grid()->Cells(0, 1).toStdString()), "Rotación");
  EXPECT_EQ(Grid()->Cells(4, Grid()->RowCount() - 1), "1,234,567.891");
}

TEST_F(FrmZelmiTest, SortingClearsTheChecks) {
  ScrollRight();
  ClickViewport(8, 2);
  ASSERT_TRUE(form->xpBtnComparar()->isEnabled());
  ClickHeader(2);
  EXPECT_TRUE(form->FilasComparacion().empty());
  EXPECT_FALSE(form->xpBtnComparar()->isEnabled());
}

TEST_F(FrmZelmiTest, HeaderLooksAndHints) {
  const QRect h = InWindow(3, 0);
  QTest::mousePress(Grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    Grid()->CellRect(3, 0).center() - Grid()->horizontalHeader()->pos());
  QImage img = Grab();
  EXPECT_EQ(QColor(img.pixel(h.left() + 2, h.bottom() - 2)), QColor(217, 212, 170))
      << "pressed: solid";
  EXPECT_EQ(QColor(img.pixel(h.left(), h.bottom() - 1)), QColor(255, 254, 211))
      << "the outer pixel keeps the gradient";
  // Releasing over a data cell does not sort.
  const std::vector<std::string> before = Names();
  // Calls the handler directly with data row 2: a press that ends outside row 0 must leave the
  // order alone.
  form->SGVariaMouseUp(3, 2);
  EXPECT_EQ(Names(), before);

  form->SGVariaMouseMove(1, 0, QPoint(10, 10));
  EXPECT_EQ(Grid()->toolTip(), QString::fromUtf8("Meta Mínima"));
  form->SGVariaMouseMove(1, 3, QPoint(10, 10));
  EXPECT_EQ(Grid()->toolTip(), QString::fromUtf8("Meta Mínima")) << "data rows keep the hint";
  form->SGVariaMouseMove(8, 0, QPoint(10, 10));
  EXPECT_EQ(Grid()->toolTip(), QString::fromUtf8("Gráfica de Comparación"));
  img = Grab();
  // Two lines above the bottom the gradient's blue is close to 211 and the solid pressed colour's
  // is 170, so 200 separates them.
  EXPECT_EQ(QColor(img.pixel(h.left() + 2, h.bottom() - 2)).blue() > 200, true)
      << "the pressed look is gone after the hover repaint";
}

TEST_F(FrmZelmiTest, SelectingARowSetsTheWebGraphButton) {
  ClickViewport(2, RowOf("ROTA"));
  EXPECT_TRUE(form->xpBtnGraf()->isEnabled());
  ClickViewport(2, RowOf("SUBE"));
  EXPECT_FALSE(form->xpBtnGraf()->isEnabled());
}

TEST_F(FrmZelmiTest, DraggingTheTitleMovesTheWindow) {
  QWidget* image1 = form->findChild<QWidget*>("Image1");
  ASSERT_NE(image1, nullptr);
  const QPoint start = form->pos();
  auto send = [&](QEvent::Type t, QPoint local, Qt::MouseButtons buttons) {
    QMouseEvent e(t, local, image1->mapToGlobal(local), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(image1, &e);
  };
  // Below the top 27 pixels nothing moves.
  send(QEvent::MouseButtonPress, QPoint(100, 27), Qt::LeftButton);
  send(QEvent::MouseMove, QPoint(130, 47), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPoint(130, 47), Qt::NoButton);
  EXPECT_EQ(form->pos(), start);
  const QPoint grip(100, 26);
  // Mapped once, before the drag. Once the window has moved, mapToGlobal() would already include
  // the shift, so later positions are given as an offset from this point. The local point stays
  // the same because the window travels with the pointer.
  const QPoint grab = image1->mapToGlobal(grip);
  QMouseEvent press(QEvent::MouseButtonPress, grip, grab, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(image1, &press);
  QMouseEvent move(QEvent::MouseMove, grip, grab + QPoint(40, 25), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(image1, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, grip, grab + QPoint(40, 25), Qt::LeftButton,
                      Qt::NoButton, {});
  QApplication::sendEvent(image1, &release);
  EXPECT_EQ(form->pos(), start + QPoint(40, 25));
}

TEST_F(FrmZelmiTest, TheCloseButtonReportsTheExit) {
  form->SpeedButton1()->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(source.llamadas.back(), "ActualizarSalidas:QZelmi");
}

TEST_F(FrmZelmiTest, ClosingDuringALoadWaitsForIt) {
  bool asked = false;
  // Runs during the load. The flag limits it to one request, since the hook is called again as
  // reading goes on.
  source.alLeer = [&] {
    if (!asked) {
      asked = true;
      form->close();  // a click on "X" that arrives while the load processes messages
      EXPECT_TRUE(form->isVisible());
    }
  };
  form->xpButton2Click();
  // The hook refers to local variables, and the source outlives this function, so it is removed at
  // once.
  source.alLeer = nullptr;
  EXPECT_EQ(Grid()->RowCount(), 8) << "the load finished";
  EXPECT_TRUE(form->isVisible());
  // The close that was put off is carried out by the event loop, not inside the load or on its
  // return.
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(source.llamadas.back(), "ActualizarSalidas:QZelmi");
}

TEST_F(FrmZelmiTest, ARefreshClickedDuringALoadRunsAfterIt) {
  int writes = 0;
  bool asked = false;
  source.alLeer = [&] {
    if (!asked) {
      asked = true;
      form->xpButton2Click();
      EXPECT_EQ(Grid()->RowCount(), 8) << "the grid is not rewritten inside the first load";
    }
  };
  const std::vector<std::string> before = Names();
  QObject::connect(form->SGVaria()->model(), &QAbstractItemModel::modelReset, [&] { ++writes; });
  form->xpButton2Click();
  source.alLeer = nullptr;
  EXPECT_EQ(form->Logica().Modelo().FArDatos().size(), 7u);
  EXPECT_EQ(Names(), before) << "two more loads flip the order twice";
  EXPECT_TRUE(prompt.History().empty());
}

TEST_F(FrmZelmiTest, CompanyChangeAndErrorsOfTheHandlers) {
  form->CBEmpresas()->setCurrentIndex(1);
  form->CBEmpresasChange();
  EXPECT_EQ(source.empresa, 2);
  // The chosen entry now has the code "dos", which is not a number. The handler shows the error
  // through the prompt and the company stays at 2.
  form->CBEmpresas()->SetCodigos({"1", "dos"});
  form->CBEmpresasChange();
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(source.empresa, 2);
  source.resultadoBorrado = 1;
  source.errorBorrado = "sin permiso";
  form->FormShow();
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[1].kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt.History()[1].text, "Error borrando registros en IG_HISTT sin permiso");
  EXPECT_EQ(prompt.History()[1].caption, "QUORIX HR - Panel de Variables/Indicadores");
}

// Clicking the mode button shows the online values, then the history again; the top bar says
// which values the grid holds, in the legend's blue.
TEST_F(FrmZelmiTest, ModeButtonShowsTheOnlineValuesThenTheHistory) {
  // The history holds 100 and then 150 for SUBE, so online 175 becomes the current value and 150
  // moves to the previous column.
  source.valores["OV:SUBE"] = 175.0;
  auto click = [this] {
    QTest::mouseClick(form->xpBtnOnLine(), Qt::LeftButton, {},
                      form->xpBtnOnLine()->rect().center());
  };
  auto textPixels = [this] {
    const QImage shot = Grab();
    const QRect r(form->LblValores()->mapTo(form.get(), QPoint(0, 0)), form->LblValores()->size());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        n += Near(shot.pixelColor(x, y), QColor(38, 99, 146), 40);
    return n;
  };
  // Background pixels may also fall within the tolerance, so the count with an empty label is the
  // base to beat. The text is put back before the real measurements.
  const int sinTexto = [&] {
    const QString text = form->LblValores()->text();
    form->LblValores()->clear();
    const int n = textPixels();
    form->LblValores()->setText(text);
    return n;
  }();
  EXPECT_GT(textPixels(), sinTexto + 20);
  // "En Linea" recalculates and shows the online values; "Historicos" the history again.
  const struct {
    const char* actual;
    const char* anterior;
    // The caption names the mode the next click leads to, so it is the opposite of the values on
    // screen.
    const char* caption;
    const char* valores;
  } pasos[] = {{"175", "150", "Historicos", "Valores en línea"},
               {"150", "100", "En Linea", "Valores históricos"}};
  // Dropped so that the final check sees the calls of the two clicks alone: the online step
  // empties the snapshot and calculates, the history step adds none.
  source.llamadas.clear();
  for (const auto& paso : pasos) {
    click();
    EXPECT_EQ(Grid()->Cells(4, RowOf("SUBE")), paso.actual);
    EXPECT_EQ(Grid()->Cells(3, RowOf("SUBE")), paso.anterior);
    EXPECT_EQ(form->xpBtnOnLine()->Caption(), paso.caption);
    EXPECT_EQ(form->LblValores()->text(), paso.valores);
    EXPECT_GT(textPixels(), sinTexto + 20) << paso.valores;
  }
  EXPECT_EQ(source.llamadas,
            (std::vector<std::string>{"EjecutarSQL:DELETE FROM IG_HISTT", "CalcularDatos"}));
  Save("valores_historicos");
}

}  // namespace
}  // namespace quorix

namespace quorix {
namespace {

TEST(PanelPictures, MarksHaveTheirShapesAndColours) {
  // Triangles: the tip row is narrow, the base row wide.
  auto width = [](const QImage& img, int y) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 128;
    return n;
  };
  // Index 0 is green up and 1 red down; 4 and 5 swap the colours, for measures where a fall is
  // good. The colour samples lie in the wide half of each triangle: row 10 when it points up, row
  // 6 when it points down.
  const QImage up = ComparisonPicture(0), down = ComparisonPicture(1);
  EXPECT_LT(width(up, 4), width(up, 12));
  EXPECT_GT(width(down, 4), width(down, 12));
  EXPECT_GT(QColor(up.pixel(8, 10)).green(), 130);
  EXPECT_GT(QColor(down.pixel(8, 6)).red(), 180);
  EXPECT_LT(width(ComparisonPicture(4), 12), width(ComparisonPicture(4), 4)) << "green down";
  EXPECT_GT(QColor(ComparisonPicture(4).pixel(8, 6)).green(), 130);
  EXPECT_LT(width(ComparisonPicture(5), 4), width(ComparisonPicture(5), 12)) << "red up";
  EXPECT_GT(QColor(ComparisonPicture(5).pixel(8, 10)).red(), 180);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(width(ComparisonPicture(3), y), 0) << "empty";
  for (int y = 0; y < 16; ++y) EXPECT_EQ(width(StatusPicture(3), y), 0) << "empty";
  EXPECT_EQ(CheckPicture(false).size(), QSize(13, 13));
  EXPECT_EQ(QColor(CheckPicture(false).pixel(6, 6)), QColor(Qt::white));
  EXPECT_EQ(qAlpha(CheckPicture(false).pixel(0, 0)), 255) << "a framed box";

  // A sheet of every picture, eight times enlarged, to look at.
  std::vector<QImage> all;
  for (char t : {'I', 'V'}) {
    for (char n : {'P', 'N', '\0'}) all.push_back(NaturePicture(t, n));
  }
  for (int i = 0; i < 6; ++i) all.push_back(ComparisonPicture(i));
  for (int i = 0; i < 5; ++i) all.push_back(StatusPicture(i));
  all.push_back(CheckPicture(false));
  all.push_back(CheckPicture(true));
  all.push_back(DecorationPicture());
  // Twenty pictures at six to a row need (20 + 5) / 6 = 4 rows. A cell is 136 pixels, so a
  // 16-pixel picture enlarged to 128 has a margin of 4 on both sides, and the sheet is 816 by 544.
  constexpr int kPerRow = 6, kCell = 34 * 4;
  QImage sheet(kPerRow * kCell, (static_cast<int>(all.size()) + kPerRow - 1) / kPerRow * kCell,
               QImage::Format_RGB32);
  sheet.fill(QColor(240, 248, 255));
  QPainter p(&sheet);
  for (size_t i = 0; i < all.size(); ++i) {
    const int n = static_cast<int>(i);
    p.drawImage(QRect(n % kPerRow * kCell + 4, n / kPerRow * kCell + 4, all[i].width() * 8,
                      all[i].height() * 8),
                all[i]);
  }
  p.end();
  sheet.save("/tmp/panel_icons.png");
}

}  // namespace
}  // namespace quorix
