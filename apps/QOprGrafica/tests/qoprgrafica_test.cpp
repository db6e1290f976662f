// libQOprGrafica.so: its four exports, and its windows on the real application server: a chart
// of a window's rows drawn offscreen and saved as a graph, opened again by its number, edited,
// deleted; and a saved definition that cannot be read refused with its reason.

#include <dlfcn.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPieSeries>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <set>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/graph/graph_store.h"
#include "frm_graficas_guardadas.h"
#include "graph_windows.h"
#include "panel/logic/chart_data.h"
#include "panel/ui/grafica_window.h"
#include "platform/scripted_prompt.h"
#include "testing/test_backend.h"
#include "widgets/ui/xp_button.h"

namespace quorix::testing {
namespace {

// Runs `drive` on the next modal window as soon as its loop runs.
void OnNextModal(std::function<void(QWidget*)> drive) {
  // A zero-delay timer fires on the next pass of an event loop, so this must be armed before the
  // call that blocks in the modal window, and `drive` has to close that window or the blocked call
  // does not return. The timer keeps a copy of `drive`, but what `drive` captures by reference
  // must still exist when it runs.
  QTimer::singleShot(0, [drive] {
    if (QWidget* w = QApplication::activeModalWidget()) return drive(w);
    // No modal window is up yet, so it arms itself again and polls until one appears.
    OnNextModal(drive);
  });
}

TEST(QZ_SUITE(QOprGraficaLibrary), ExportsItsFourEntryPointsAloneAndRefusesAMissingConnection) {
  std::set<std::string> names;
  FILE* pipe = ::popen((std::string("nm -D --defined-only ") + QZ_QOPRGRAFICA).c_str(), "r");
  char line[512];
  // A pipe that failed to open skips the loop, leaves `names` empty and so fails the comparison
  // below.
  while (pipe && std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // The name is the last word of an nm line: "0001 T FGenerarGrafica" gives "FGenerarGrafica".
    // With no space, rfind returns npos, which plus 1 wraps to 0 and keeps the whole line.
    const std::string name = text.substr(text.rfind(' ') + 1);
    // The standard library's unique symbols (type descriptions, tags) are no exports of ours.
    bool standard = false;
    // rfind with position 0 can match at the start alone, which makes it a prefix test.
    for (const char* prefix : {"_ZTISt", "_ZTSSt", "_ZSt", "_ZZNSt"})
      standard = standard || name.rfind(prefix, 0) == 0;
    if (standard) continue;
    names.insert(name);
  }
  if (pipe) ::pclose(pipe);
  // Whole sets are compared, so an extra export fails the test just as a lost one does.
  EXPECT_EQ(names, (std::set<std::string>{"FGenerarGrafica", "FAbrirGraficaDinamica",
                                          "FEditarGraficaDinamica", "FEliminarGraficaDinamica"}));

  void* library = ::dlopen(QZ_QOPRGRAFICA, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  using Generate = int (*)(uintptr_t, void*, void*, const char16_t*, const char16_t*);
  using Open = int (*)(uintptr_t, void*, int, void*, const char16_t*);
  using Manage = int (*)(uintptr_t, void*, const char16_t*);
  // Nothing is armed here to close a modal window, so a message box shown for the null connection
  // would block the test instead of returning -1.
  EXPECT_EQ(reinterpret_cast<Generate>(::dlsym(library, "FGenerarGrafica"))(0, nullptr, nullptr,
                                                                            u"ANA", u"frmIgVaria"),
            -1);
  EXPECT_EQ(reinterpret_cast<Open>(::dlsym(library, "FAbrirGraficaDinamica"))(
                0, nullptr, 1, nullptr, u"frmIgVaria"),
            -1);
  for (const char* name : {"FEditarGraficaDinamica", "FEliminarGraficaDinamica"})
    EXPECT_EQ(reinterpret_cast<Manage>(::dlsym(library, name))(0, nullptr, u"frmIgVaria"), -1)
        << name;
}

// Each test starts with three rows of company 1 in IG_VARIA, a logged-in connection and `rows_`
// open over it, sorted by code. The expected slice labels, values and colours depend on those rows
// and that order.
class QZ_SUITE(GraphWindows) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip inside the base SetUp returns from that function alone, so it is checked before the
    // server is used.
    if (IsSkipped()) return;
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_MINI, MET_SATI) VALUES "
         "(1, 'A', 'Ventas', 10, 40), (1, 'B', 'Costos', 5, 20), (1, 'C', 'Margen', 1, 30)");
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    // The login goes through the same connection that `rows_` reads from, and comes before the
    // dataset is opened.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1), 0);
    rows_.SetRemoteServer(&connection_);
    rows_.ProviderName = "DtsPTemporal";
    rows_.SetCommandText("SELECT * FROM IG_VARIA WHERE COD_EMPR = 1");
    // The sort fixes the order of the points: A is point 0, B point 1, C point 2.
    rows_.SetSortOrder({{"COD_VARI"}});
    rows_.Open();
  }
  void TearDown() override {
    // The dataset closes while its connection is still open. TearDown also runs after a skipped
    // SetUp, so both closes can meet objects that were never opened.
    rows_.Close();
    connection_.Close();
    ServerTest::TearDown();
  }
  static void Choose(QComboBox* combo, const QString& text) {
    // findText returns -1 for a missing text. The ASSERT then leaves this helper but not the
    // calling test, which goes on with the failure recorded.
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
  }
  static void Tick(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == text) list->item(i)->setCheckState(Qt::Checked);
  }
  // Pixels of the chart near the palette colour of point `index`.
  static int PixelsOfPoint(QWidget& view, size_t index) {
    const ColorGrafica c = ColorDePunto(index);
    const QImage image = view.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor p = image.pixelColor(x, y);
        // The three channel differences are summed and must stay under 12: a pixel off by 4, 4 and
        // 3 counts (11), one off by 4, 4 and 4 does not. The comparison adds 1 or 0.
        n += std::abs(p.red() - c.r) + std::abs(p.green() - c.g) + std::abs(p.blue() - c.b) < 12;
      }
    return n;
  }

  // Members are destroyed in reverse order, so `rows_`, which was given this connection's address,
  // goes before it.
  SDCOMConnection connection_{"DCOMCnction"};
  SClientDataSet rows_{"QryIgVaria"};
  ScriptedPrompt prompt_;
};

TEST_P(QZ_SUITE(GraphWindows), AChartIsDrawnSavedOpenedByItsNumberEditedAndDeleted) {
  GraphStore store(connection_);
  auto window = NuevaGrafica(store, rows_, "ANA", "frmIgVaria", prompt_);
  window->show();
  Choose(window->CmbEtiqueta(), "NOM_VARI");
  Tick(window->LstValores(), "MET_SATI");
  Choose(window->CmbTipo(), "Torta");
  QApplication::processEvents();
  // value(0) gives null on an empty list, so a chart without series stops at the ASSERT below
  // instead of being dereferenced.
  auto* pie = qobject_cast<QPieSeries*>(window->CGraf()->series().value(0));
  ASSERT_NE(pie, nullptr);
  ASSERT_EQ(pie->count(), 3);
  EXPECT_EQ(pie->slices()[0]->label(), "Ventas");  // by code: A, B, C
  // The values run 40, 20, 30 in code order, so slice 2 is row C.
  EXPECT_DOUBLE_EQ(pie->slices()[2]->value(), 30);
  // Every slice in its palette colour on the screen.
  for (size_t i = 0; i < 3; ++i) EXPECT_GT(PixelsOfPoint(*window->CGrafView(), i), 200) << i;

  // Without a name Guardar returns 0 and leaves one message in the prompt's history.
  EXPECT_EQ(window->Guardar(), 0);  // no name yet
  ASSERT_EQ(prompt_.History().size(), 1u);
  window->EdtNombre()->setText("Metas satisfactorias");
  // The 1 is the number of the new graph, the same one looked up as RMT_DGRA and reopened below.
  EXPECT_EQ(window->Guardar(), 1);
  const GraphDefinition saved = window->Definition();
  // "Torta" is stored as kind 6. This copy is compared again with the definition of the reopened
  // window, which proves the round trip through the server.
  EXPECT_EQ(saved, (GraphDefinition{"", "NOM_VARI", {"MET_SATI"}, 6}));
  const auto row =
      Rows(connection_.AppServer(), "SELECT NOM_DGRA, ACT_USUA, ACT_ESTA FROM GN_DGRAF WHERE "
                                    "FOR_DGRA = 'frmIgVaria' AND RMT_DGRA = 1");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0].AsString(), "Metas satisfactorias");
  EXPECT_EQ(row[0][1].AsString(), "ANA");
  EXPECT_EQ(row[0][2].AsString(), "A");

  auto reopened = GraficaGuardada(store, 1, rows_, "frmIgVaria", prompt_);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->windowTitle(), "Metas satisfactorias");
  EXPECT_EQ(reopened->Definition(), saved);
  ASSERT_NE(qobject_cast<QPieSeries*>(reopened->CGraf()->series().value(0)), nullptr);
  // Number 2 was never saved, so the result is null and the reason goes to the prompt.
  EXPECT_EQ(GraficaGuardada(store, 2, rows_, "frmIgVaria", prompt_), nullptr);
  EXPECT_EQ(prompt_.History().back().text, "No existe la gráfica número 2.");

  {
    // LUIS finds the graph that ANA saved, so the list is not limited to its author.
    TFrmGraficasGuardadas edit(store, "frmIgVaria", "LUIS", TFrmGraficasGuardadas::Modo::Editar,
                               prompt_);
    ASSERT_EQ(edit.LstGraficas()->count(), 1);
    // Selecting the row is what fills the name box checked next.
    edit.LstGraficas()->setCurrentRow(0);
    EXPECT_EQ(edit.EdtNombre()->text(), "Metas satisfactorias");
    edit.EdtNombre()->setText("Metas");
    Choose(edit.CmbTipo(), "Barras");
    EXPECT_TRUE(edit.Guardar());
    EXPECT_EQ(edit.LstGraficas()->item(0)->text(), "&1 Metas");
  }
  // The definition is read back from the store, not from the window: "Barras" is kind 1, where the
  // graph was saved with 6.
  EXPECT_EQ(ReadGraphDefinition(store.Find("frmIgVaria", 1)->definition).kind, 1);

  TFrmGraficasGuardadas remove(store, "frmIgVaria", "", TFrmGraficasGuardadas::Modo::Eliminar,
                               prompt_);
  remove.LstGraficas()->item(0)->setCheckState(Qt::Checked);
  // The refused confirmation deletes nothing and gives 0. The tick survives it, since the second
  // call deletes the graph without a new one.
  prompt_.Answer(false);
  EXPECT_EQ(remove.Eliminar(), 0);
  prompt_.Answer(true);
  EXPECT_EQ(remove.Eliminar(), 1);
  EXPECT_TRUE(store.Read("frmIgVaria").empty());
}

// The kind is also chosen with the panel's pictures: the current kind framed, "&Aceptar" on a
// picture sets it, "&Cancelar" leaves it.
TEST_P(QZ_SUITE(GraphWindows), TheKindIsChosenAmongThePanelsPictures) {
  GraphStore store(connection_);
  auto window = NuevaGrafica(store, rows_, "ANA", "frmIgVaria", prompt_);
  window->show();
  Choose(window->CmbEtiqueta(), "NOM_VARI");
  Tick(window->LstValores(), "MET_SATI");
  Choose(window->CmbTipo(), "Puntos");
  auto* choose = window->findChild<QToolButton*>("BtnElegirTipo");
  ASSERT_NE(choose, nullptr);
  // Both rounds use the same window in this order. The first moves it from "Puntos" to "Torta"
  // with picture 6; the second clicks picture 3 but cancels, so "Torta" must remain.
  for (const auto& [picture, accept, kind] :
       {std::tuple{6, true, "Torta"}, std::tuple{3, false, "Torta"}}) {
    bool framed = false;
    // `picture` and `accept` are structured bindings, which C++17 does not let a lambda capture
    // directly, hence the copies. `framed` can go by reference because click() below returns after
    // the chooser has closed.
    OnNextModal([&, picture = picture, accept = accept](QWidget* w) {
      auto* chooser = qobject_cast<TFrmGrafica*>(w);
      ASSERT_NE(chooser, nullptr);
      // Pictures count from 1 and the combo from 0. The frame is read before the click, so it
      // tells the kind current on opening: "Puntos" in the first round, "Torta" in the second.
      framed = chooser->Sh(window->CmbTipo()->currentIndex() + 1)->isVisible();
      QTest::mouseClick(chooser->Img(picture), Qt::LeftButton);
      QTest::mouseClick(accept ? chooser->xpButton1() : chooser->xpButton2(), Qt::LeftButton);
    });
    // The click runs the chooser's modal loop, so the driver had to be armed before it.
    choose->click();
    EXPECT_TRUE(framed) << picture;
    EXPECT_EQ(window->CmbTipo()->currentText(), kind) << picture;
  }
  EXPECT_NE(qobject_cast<QPieSeries*>(window->CGraf()->series().value(0)), nullptr);
}

// The entry points over a window whose main dataset is not open say so.
TEST_P(QZ_SUITE(GraphWindows), AChartOfAWindowWithoutOpenRowsIsRefusedWithAMessage) {
  void* library = ::dlopen(QZ_QOPRGRAFICA, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  using Generate = int (*)(uintptr_t, void*, void*, const char16_t*, const char16_t*);
  using Open = int (*)(uintptr_t, void*, int, void*, const char16_t*);
  SClientDataSet closed{"QryCerrada"};
  std::vector<std::string> shown;
  // Keeps the message and accepts the box, which ends its modal loop and lets the entry point
  // return -1.
  const auto read = [&shown](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shown.push_back(box->text().toStdString());
    box->accept();
  };
  OnNextModal(read);
  EXPECT_EQ(reinterpret_cast<Generate>(::dlsym(library, "FGenerarGrafica"))(
                0, &connection_, &closed, u"ANA", u"frmIgVaria"),
            -1);
  // A driver serves a single window, so the second call needs its own. That call passes a null
  // dataset where the first passed a closed one, and both must give the same message.
  OnNextModal(read);
  EXPECT_EQ(reinterpret_cast<Open>(::dlsym(library, "FAbrirGraficaDinamica"))(
                0, &connection_, 1, nullptr, u"frmIgVaria"),
            -1);
  EXPECT_EQ(shown, std::vector<std::string>(
                       2, "La ventana no tiene datos abiertos para hacer una gráfica."));
}

TEST_P(QZ_SUITE(GraphWindows), AMalformedSavedDefinitionIsRefusedWithItsReason) {
  // The row is inserted directly, because the store's own save would write a definition that can
  // be read. Its version, 9, is what the expected message names.
  Exec("INSERT INTO GN_DGRAF (FOR_DGRA, RMT_DGRA, NOM_DGRA, DEF_DGRA) VALUES "
       "('frmIgVaria', 4, 'Rota', '{\"formato\":\"quorix-grafica\",\"version\":9}')");
  GraphStore store(connection_);
  EXPECT_EQ(GraficaGuardada(store, 4, rows_, "frmIgVaria", prompt_), nullptr);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Definición de gráfica inválida: versión 9 no soportada.");
  TFrmGraficasGuardadas edit(store, "frmIgVaria", "ANA", TFrmGraficasGuardadas::Modo::Editar,
                             prompt_);
  // Elegir and the Guardar after it both fail, yet together they add a single message to the one
  // GraficaGuardada left: 2 in all.
  EXPECT_FALSE(edit.Elegir(0));
  EXPECT_FALSE(edit.Guardar());
  EXPECT_EQ(prompt_.History().size(), 2u);
}

// TEST_P bodies run only once their suite is instantiated; this runs them over both transports.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(GraphWindows));

}  // namespace
}  // namespace quorix::testing
