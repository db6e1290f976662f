// The master form's window on the real application server: the shell as it is drawn (hints,
// navigator, menus, status panels), the grid of the main dataset after the first showing, the
// company combo, and the grid colours saved on closing after the question.

#include <gtest/gtest.h>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/master/connection_line.h"
#include "framework/master/grid_color_names.h"
#include "framework/master/master_controller.h"
#include "framework/ui/frm_forma_maestro.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/scripted_color_dialog.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "testing/test_home.h"

namespace quorix::testing {
namespace {

// The titles keep their "&" shortcut marks, which is why the tests compare with texts such as
// "&Archivo".
QStringList MenuTitles(QMenuBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions()) out << a->text();
  return out;
}

// Looks at the menu's own entries, not into submenus, and compares the full text with any "&".
// Returns null when there is no match.
QAction* Find(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// Prepares a logged-in session and a main dataset that is still closed. Each test calls Open()
// itself, so it can add rows before the window reads them.
class QZ_SUITE(MasterWindow) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    // Created before the window exists and released after it is gone, so the window's files are
    // dealt with while it is in place.
    home_.emplace("qz-master-window-");
    // Both rows belong to company 1. A change to company 2 must therefore empty the grid.
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100), (1, 'COSTOS', 'Costos del mes', 80)");
    // The application object is shared by all tests in the process, so it is reset first and then
    // given this test's prompt and colour dialog.
    Application().Reset();
    Application().SetPrompt(&prompt_);
    Application().SetColorDialog(&colors_);
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // Login also fills answer_, which Open() hands to the window as the session's data.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_, &error), 0)
        << error;
    main_.SetRemoteServer(&connection_);
    main_.ProviderName = "DtsPTemporal";
    main_.SMainTable = "IG_VARIA";
    // The order of the columns here is the order in the grid, so NOM_VARI is column 2, counted
    // from 0. There is no company condition in the text, yet the grid is expected to follow the
    // company chosen in the window.
    main_.SetCommandText(
        "SELECT COD_EMPR, COD_VARI, NOM_VARI, MET_SATI, ACT_USUA, ACT_HORA, ACT_ESTA FROM IG_VARIA");
  }
  void TearDown() override {
    // The window goes first, since it is bound to the dataset and the connection closed below.
    form_.reset();
    main_.Close();
    connection_.Close();
    home_.reset();
    ServerTest::TearDown();
  }
  // The program name and the main dataset are set before IniciarSobre starts the window on the
  // session. Running the events after show() lets the work of the first showing finish, so that
  // the grid can be checked straight away.
  void Open() {
    form_ = std::make_unique<TfrmFormaMaestro>();
    form_->setWindowTitle("Variables");
    form_->NombrePrograma = "QZelmi";
    form_->BindMainDataset(&main_);
    form_->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
    form_->show();
    QApplication::processEvents();
  }

  ScriptedPrompt prompt_;
  ScriptedColorDialog colors_;
  SDCOMConnection connection_;
  SClientDataSet main_{"QryMaestro"};
  Variant answer_;
  std::unique_ptr<TfrmFormaMaestro> form_;
  std::optional<testing_support::TestHome> home_;
};

TEST_P(QZ_SUITE(MasterWindow), DrawsTheShellWithItsHintsMenusAndPanels) {
  Open();
  TfrmFormaMaestro& f = *form_;
  struct Hint {
    const char* name;
    const char* hint;
  };
  for (const Hint& h :
       {Hint{"SpdBttnCorreo", "Correo Electrónico"}, Hint{"SpeedButton2", "Copiar Registro"},
        Hint{"SpeedButton4", "Pegar Registro"}, Hint{"DBQbe1", "Query By Example"},
        Hint{"SpeedButton1", "Forma / Tabla"}, Hint{"spAccessExport", "Exportar MS Access"},
        Hint{"TBtnFiltro", "Ejecutar Filtros"},
        Hint{"SpFiltroFecha", "Seleccionar X Fecha Auditoria"}}) {
    auto* w = f.findChild<QWidget*>(h.name);
    // ASSERT rather than EXPECT, as the next line uses the pointer.
    ASSERT_NE(w, nullptr) << h.name;
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(h.hint)) << h.name;
  }
  EXPECT_EQ(f.findChild<QWidget*>("DBQbe1")->geometry().left(), 394);
  EXPECT_EQ(f.findChild<QWidget*>("spAccessExport")->geometry().left(), 590);
  // The navigator's twelve hints, nine buttons shown in its 252 pixels.
  QStringList hints;
  int shown = 0;
  for (int i = 0; i < kNavigatorButtonCount; ++i) {
    auto* b = f.findChild<QToolButton*>(QString("QNvgdrFrm%1").arg(i));
    hints << b->toolTip();
    // Adds 1 for a visible button. isVisible() is also false while the window itself is hidden, so
    // the count depends on the show() in Open().
    shown += b->isVisible();
  }
  EXPECT_EQ(hints, (QStringList{"Primer Registro", "Anterior", "Siguiente", "Último Registro",
                                "Insertar", "Borrar", "Editar", "Aplicar", "Cancelar", "Refrescar",
                                "Aplicar Cambios", "Cancelar Cambios"}));
  EXPECT_EQ(shown, 9);

  const QStringList menus = MenuTitles(f.MMnFrm());
  // Guards the access to menus[6] further down; the title there carries the database engine and is
  // checked by its beginning.
  ASSERT_GE(menus.size(), 7);
  EXPECT_EQ(menus.mid(0, 6),
            (QStringList{"&Archivo", "&Edición", "E&xportar", "Herramientas", "&Parámetros", "?"}));
  const std::string engine = IsPostgres() ? "PG" : "SQLITE";
  EXPECT_TRUE(menus[6].startsWith(QString::fromStdString("    Motor :" + engine)))
      << menus[6].toStdString();

  // The grid of the main dataset; the company combo and the status panels.
  EXPECT_EQ(f.DBGFrm()->model()->rowCount(), 2);
  EXPECT_EQ(f.cmbEmpresa()->count(), 2);
  EXPECT_EQ(f.cmbEmpresa()->currentText(), "Andes Servicios S.A.");
  EXPECT_EQ(f.StatusPanel("pnlEmpresa")->text(), "ANDES");
  EXPECT_EQ(f.StatusPanel("pnlPrograma")->text(), "QZelmi");
  // The number of records in the main dataset, as text.
  EXPECT_EQ(f.StatusPanel("pnlVacio")->text(), "2");
  EXPECT_TRUE(f.StatusPanel("PD")->font().italic());
  // ANA has no group rights in company 1.
  QMenu* edicion = f.MMnFrm()->actions()[1]->menu();
  // The entries must exist and be hidden; Find would return null if they had been left out of the
  // menu.
  EXPECT_FALSE(Find(edicion, "Borrado en Grupo")->isVisible());
  EXPECT_FALSE(Find(edicion, "Actualizacion en Grupo")->isVisible());

  // Pixels: the engine panel in the engine's colour.
  const QImage shot = f.grab().toImage();
  QLabel* motor = f.StatusPanel("pnlMotor");
  // The picture is in window coordinates, so the centre of the panel has to be mapped from the
  // label to the window first.
  const QPoint centre = motor->mapTo(&f, motor->rect().center());
  const QColor expected = IsPostgres() ? QColor(0, 128, 0) : QColor(0, 128, 128);
  EXPECT_EQ(shot.pixelColor(centre), expected);
  EXPECT_EQ(motor->width(), 9);

  // Entering a toolbar control shows its hint in the hint panel; leaving restores the default.
  QWidget* copy = f.findChild<QWidget*>("SpeedButton2");
  // Sent straight to the widget, so the test doesn't depend on where the mouse pointer is.
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(copy, &enter);
  EXPECT_EQ(f.StatusPanel("PD")->text(), "Copiar Registro");
  QApplication::sendEvent(copy, &leave);
  EXPECT_EQ(f.StatusPanel("PD")->text(), TfrmFormaMaestro::kDefaultStatus);
}

TEST_P(QZ_SUITE(MasterWindow), CallsRemoteFunctionsOnTheConnectionOfItsSession) {
  Open();
  Variant out;
  std::string error;
  EXPECT_EQ(form_->ExecRemoteFunction("Version", Variant(), out, error), 0) << error;
  EXPECT_EQ(error, "");
  // An unknown name is reported through the return value 1 and the error text, not by an
  // exception.
  EXPECT_EQ(form_->ExecRemoteFunction("NoExiste", Variant(), out, error), 1);
  EXPECT_EQ(error, "Función remota desconocida: NoExiste");
}

TEST_P(QZ_SUITE(MasterWindow), CompanyComboChangesTheCompanyAndViewsSwitch) {
  Open();
  form_->cmbEmpresa()->setCurrentIndex(1);
  // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the signal
  // that changes the company is sent by hand.
  emit form_->cmbEmpresa()->activated(1);
  EXPECT_EQ(Application().Tag(), 2);
  EXPECT_EQ(form_->StatusPanel("pnlEmpresa")->text(), "PAC");
  // Company 2 has no rows in IG_VARIA, so an empty grid shows that the dataset was read again for
  // the new company.
  EXPECT_EQ(form_->DBGFrm()->model()->rowCount(), 0);
  EXPECT_FALSE(form_->FormViewShown());
  // One handler switches both ways: the first call shows the form view and hides the grid, the
  // second returns to the grid.
  form_->SpeedButton1Click();
  EXPECT_TRUE(form_->FormViewShown());
  EXPECT_FALSE(form_->DBGFrm()->isVisible());
  form_->SpeedButton1Click();
  EXPECT_FALSE(form_->FormViewShown());
}

TEST_P(QZ_SUITE(MasterWindow), ChangedColoursAreSavedAfterYes) {
  Open();
  QAction* rowA = Find(form_->PpMGrilla(), "Color Fila A");
  ASSERT_NE(rowA, nullptr);
  // The lowest byte is red, so 0x0000FF is pure red and is saved as $000000FF.
  colors_.Answer(0x0000FF);  // red
  rowA->trigger();
  // The yes has to be queued before close(), which asks the question while it runs.
  prompt_.Answer(true);
  form_->close();
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text,
            "Desea Guardar La Nueva Configuración de Colores de La Grilla");
  // Read from the file on disk, so the check covers the saving and not just the colours held by
  // the window.
  const IniFile saved(TextosIniPath());
  EXPECT_EQ(saved.ReadString("GRILLA", "ColorFilaA", ""), "$000000FF");
  // The focus colour as the window's layout set it.
  EXPECT_EQ(saved.ReadString("GRILLA", "ColorFoco", ""), "$00FF8000");
}

TEST_P(QZ_SUITE(MasterWindow), AClickOnTheProductImageOpensTheAboutBox) {
  Open();
  auto* image = form_->findChild<QLabel*>("ImgQuorix");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->toolTip(), "Acerca de Quorix");
  QTest::mouseClick(image, Qt::LeftButton);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].kind, ScriptedPrompt::Kind::Info);
  EXPECT_EQ(prompt_.History()[0].caption, "Acerca de Quorix");
  // The text must start with the title and program name set in Open(); what follows them is not
  // fixed here.
  EXPECT_EQ(prompt_.History()[0].text.rfind("Variables\nPrograma: QZelmi", 0), 0u)
      << prompt_.History()[0].text;
}

TEST_P(QZ_SUITE(MasterWindow), WithoutThePrintLetterTheMailStaysAndPrintingGoes) {
  Open();
  // Applied after Open(), so these letters replace the rights that came with the login.
  form_->Controller()->ApplyPermissions("1CSSSSNNNNN");  // print and export "N"
  QAction* correo = nullptr;
  for (QAction* a : form_->findChild<QMenu*>("Herramientas")->actions())
    if (a->text() == "&Correo") correo = a;
  ASSERT_NE(correo, nullptr);
  // Mail is checked in the menu and on the toolbar, and so is printing below, because each
  // function can be reached both ways and the two must agree.
  EXPECT_TRUE(correo->isEnabled());
  EXPECT_TRUE(form_->findChild<QToolButton*>("SpdBttnCorreo")->isEnabled());
  EXPECT_FALSE(form_->findChild<QAction*>("Imprimir1")->isEnabled());
  EXPECT_FALSE(form_->findChild<QToolButton*>("spbPreview")->isEnabled());
}

TEST_P(QZ_SUITE(MasterWindow), TheGridStartsWithTheColoursOfTheLayout) {
  Open();
  TQuorixDBgrid* grid = form_->DBGFrm();
  EXPECT_EQ(grid->Colors(), MasterGridColors());
  // The current record is drawn in the focus colour, so it is moved to the second row to leave the
  // first in its normal colour. The events must run before the grid is painted for the picture.
  main_.Last();  // the second record is the current one; the first shows row colour A
  QApplication::processEvents();
  // The viewport is grabbed and not the whole grid, because visualRect gives its positions
  // relative to the viewport.
  const QImage shot = grid->viewport()->grab().toImage();
  auto at = [&](int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    return shot.pixelColor(cell.left() + 3, cell.center().y());
  };
  EXPECT_EQ(at(0), QColor(251, 251, 251));  // 16514043
  // 16744448 is FF8000 in hex with red in the lowest byte: blue 255, green 128, red 0. It is the
  // same colour as the $00FF8000 saved as ColorFoco in the test above.
  EXPECT_EQ(at(1), QColor(0, 128, 255));    // 16744448
  // "Colores Default" returns to the grid's own defaults.
  for (QAction* a : form_->PpMGrilla()->actions())
    if (a->text() == "Colores Default") a->trigger();
  EXPECT_EQ(grid->Colors(), GridColors{});
}

TEST_P(QZ_SUITE(MasterWindow), FirstPressOfTheQueryButtonListsTheSavedGraphs) {
  // Inserted before Open() and under the same program name as the window's, QZelmi, so the graph
  // belongs to this window.
  Exec("INSERT INTO GN_DGRAF (FOR_DGRA, RMT_DGRA, NOM_DGRA) VALUES ('QZelmi', 1, 'Metas')");
  Open();
  QMenu* tools = form_->MMnFrm()->actions()[3]->menu();
  QMenu* graphs = Find(tools, "&Graficas")->menu();
  // Three entries are there from the start. The first press adds a separator and one entry for the
  // saved graph, which makes five.
  ASSERT_EQ(graphs->actions().size(), 3);
  form_->SpeedButton1Click();  // form view: the press returns to the grid
  QWidget* qbe = form_->findChild<QWidget*>("DBQbe1");
  // Just the press is sent, without a release, so the work has to happen on the press itself.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(qbe, &press);
  EXPECT_FALSE(form_->FormViewShown());
  ASSERT_EQ(graphs->actions().size(), 5);
  EXPECT_TRUE(graphs->actions()[3]->isSeparator());
  EXPECT_EQ(graphs->actions()[4]->text(), "&1 Metas");
  EXPECT_FALSE(form_->Controller()->Bandera());
}

TEST_P(QZ_SUITE(MasterWindow), TheGridPopupListsTheColumnsByTitle) {
  Open();
  QStringList items;
  bool afterSeparator = false;
  // The column entries are those after the separator; the fixed commands stand before it. They
  // come in alphabetical order, not in the order of the SELECT.
  for (QAction* a : form_->PpMGrilla()->actions()) {
    if (a->isSeparator())
      afterSeparator = true;
    else if (afterSeparator)
      items << a->text();
  }
  EXPECT_EQ(items, (QStringList{"ACT_ESTA", "ACT_HORA", "ACT_USUA", "COD_EMPR", "COD_VARI",
                                "MET_SATI", "NOM_VARI"}));
  QAction* name = Find(form_->PpMGrilla(), "NOM_VARI");
  ASSERT_NE(name, nullptr);
  name->trigger();
  // NOM_VARI is last in the menu but third in the grid, so the entry has to find its column by
  // name and not by its place in the menu.
  EXPECT_EQ(form_->DBGFrm()->currentIndex().column(), 2);
}

// The window is the same over either transport; the controller's tests cover both.
#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
// Tests written with TEST_P run only once their suite is instantiated, so without this line none
// of the window tests would be executed.
QZ_OVER_BRIDGE(QZ_SUITE(MasterWindow));

}  // namespace
}  // namespace quorix::testing
