// The master form's services on the real application server, in the window: the notes button
// following the record, the change log writing a row for a delete through the navigator, the
// form disabled while another window is modal, the keys of the grid (upper case in tag-1
// columns, no new row without the insert right), the error display without its library, the
// calculator and the toolbar's glyphs.

#include <gtest/gtest.h>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "components/notes/ui/tq_notas.h"
#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "data/field.h"
#include "data/s_client_dataset.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/language/lng_defi.h"
#include "framework/master/helper_libraries.h"
#include "framework/master/master_controller.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/frm_ign_varf.h"
#include "framework/ui/master_glyphs.h"
#include "platform/error.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/recording_shell.h"
#include "platform/scripted_color_dialog.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "testing/test_home.h"
#include "widgets/ui/db_edit.h"

namespace quorix::testing {
namespace {

// Whether the picture has a pixel near `colour`.
bool HasColour(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <
          24)
        return true;
    }
  return false;
}

class QZ_SUITE(MasterServices) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    home_.emplace("qz-master-services-");
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100), (1, 'COSTOS', 'Costos del mes', 80)");
    Application().Reset();
    Application().SetPrompt(&prompt_);
    Application().SetColorDialog(&colors_);
    main_.ProviderName = "DtsPTemporal";
    main_.SMainTable = "IG_VARIA";
    main_.SetCommandText(
        "SELECT COD_EMPR, COD_VARI, NOM_VARI, MET_SATI, ACT_USUA, ACT_HORA, ACT_ESTA FROM IG_VARIA "
        "ORDER BY COD_VARI");
  }
  void TearDown() override {
    form_.reset();
    main_.Close();
    connection_.Close();
    HelperLibraries() = HelperLibraryNames{};
    home_.reset();
    ServerTest::TearDown();
  }
  void Open(const std::string& user = "ANA", const std::string& password = "clave-ana-1") {
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    ASSERT_EQ(Login(connection_.AppServer(), user, password, 1, &answer_, &error), 0) << error;
    main_.SetRemoteServer(&connection_);
    form_ = std::make_unique<TfrmFormaMaestro>();
    form_->setWindowTitle("Variables");
    form_->NombrePrograma = "QZelmi";
    form_->SetShell(&shell_);
    form_->BindMainDataset(&main_);
    formViewNotes_ = new TQNotas(form_->FormView());
    form_->IniciarSobre(connection_, answer_, user, "1", "", "BRIDGE");
    form_->show();
    QApplication::processEvents();
  }
  std::string Glyph() const {
    return form_->NotasQuorix()->property("glyph").toString().toStdString();
  }
  int64_t Count(const std::string& sql) {
    return OpenDatabase(target_)->Query(sql).rows.at(0).at(0).AsInt64();
  }

  ScriptedPrompt prompt_;
  ScriptedColorDialog colors_;
  RecordingShell shell_;
  SDCOMConnection connection_{"DCOMCnction"};
  SClientDataSet main_{"QryMaestro"};
  Variant answer_;
  std::unique_ptr<TfrmFormaMaestro> form_;
  TQNotas* formViewNotes_ = nullptr;  // owned by the form view
  std::optional<testing_support::TestHome> home_;
};

TEST_P(QZ_SUITE(MasterServices), TheNotesGlyphFollowsTheRecord) {
  // ANA's note on the form's record VENTAS; none on COSTOS nor on the form itself.
  Exec(
      "INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, CAM_NOTA, CON_CAMP, ALE_NOTA, TIP_ALER, TEM_NOTA, "
      "USU_NOTA, USU_ALTE, MOS_NOTA) VALUES ('frmFormaMaestro', 1, 'COD_VARI', 'VENTAS', 'N', 'P', "
      "'Revisar meta', 'ANA', 'ANA', 'S')");
  Open();
  TQNotas* notes = form_->NotasQuorix();
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->geometry(), QRect(478, 4, 28, 28));
  EXPECT_EQ(notes->toolTip(), "Notas Variables");
  EXPECT_EQ(notes->Logic().Usuario, "ANA");
  EXPECT_EQ(notes->Logic().Forma, "frmFormaMaestro");
  EXPECT_EQ(notes->Logic().Servidor, &connection_);
  EXPECT_EQ(Glyph(), "NOTAS");  // no note on the form itself
  // A notes button of the form view knows the session too.
  ASSERT_NE(formViewNotes_, nullptr);
  EXPECT_EQ(formViewNotes_->Logic().Usuario, "ANA");
  EXPECT_EQ(formViewNotes_->Logic().Servidor, &connection_);
  EXPECT_EQ(formViewNotes_->toolTip(), "Notas Variables");

  notes->Logic().Campo = "COD_VARI";  // a derived window names its records' field
  main_.First();                      // COSTOS
  EXPECT_EQ(Glyph(), "NOTAS");
  main_.Next();  // VENTAS
  EXPECT_EQ(Glyph(), "NOTASB");
  // Pixels: the sheet with notes is yellow, without them it is not.
  EXPECT_TRUE(HasColour(notes->grab().toImage(), QColor(255, 221, 87)));
  main_.First();
  EXPECT_FALSE(HasColour(notes->grab().toImage(), QColor(255, 221, 87)));
}

TEST_P(QZ_SUITE(MasterServices), ADeleteThroughTheNavigatorWritesAChangeLogRow) {
  Open();
  EXPECT_TRUE(form_->QDtstLgFrm().Enabled);
  EXPECT_EQ(form_->QDtstLgFrm().CloseTime, 60000);
  EXPECT_EQ(form_->QDtstLgFrm().DataSet(), &main_);
  main_.First();  // COSTOS
  prompt_.Answer(true);
  form_->findChild<QToolButton*>("QNvgdrFrm5")->click();  // "Borrar"
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, "Eliminar Registro ?");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM IG_VARIA WHERE COD_VARI = 'COSTOS'"), 0);
  const QueryResult rows =
      OpenDatabase(target_)->Query("SELECT LOG_TIPO, LOG_USUA, LOG_TABL, LOG_REGI FROM GN_LOGBO");
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(VarToStr(rows.rows[0][0]), "D");
  EXPECT_EQ(VarToStr(rows.rows[0][1]), "ANA");
  EXPECT_EQ(VarToStr(rows.rows[0][2]), "IG_VARIA");
  EXPECT_NE(VarToStr(rows.rows[0][3]).find("COD_VARI = COSTOS"), std::string::npos);

  // Cancelling the question deletes nothing and logs nothing.
  prompt_.Answer(false);
  form_->findChild<QToolButton*>("QNvgdrFrm5")->click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM IG_VARIA"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM GN_LOGBO"), 1);
}

// Qt hands a blocked window's notice down to its child widgets: a docked form follows its host.
TEST_P(QZ_SUITE(MasterServices), DockedInAHostWindowTheFormFollowsTheHostsModalState) {
  connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
  connection_.Open();
  ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_), 0);
  main_.SetRemoteServer(&connection_);
  QWidget host;
  auto* docked = new TfrmFormaMaestro(nullptr, &host);
  docked->setWindowFlags(Qt::Widget);
  docked->BindMainDataset(&main_);
  docked->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
  host.show();
  docked->show();
  QApplication::processEvents();
  QDialog other;
  other.setModal(true);
  other.show();
  EXPECT_FALSE(docked->DBGFrm()->isEnabled());
  other.hide();
  EXPECT_TRUE(docked->DBGFrm()->isEnabled());
  delete docked;
}

TEST_P(QZ_SUITE(MasterServices), AnotherModalWindowDisablesTheFormUntilItEnds) {
  Open();
  QWidget* toolbar = form_->findChild<QWidget*>("PnlMenu");
  ASSERT_TRUE(form_->DBGFrm()->isEnabled());
  QDialog other(form_.get());
  other.setModal(true);
  other.show();
  QApplication::processEvents();
  EXPECT_FALSE(form_->DBGFrm()->isEnabled());
  EXPECT_FALSE(toolbar->isEnabled());
  EXPECT_TRUE(other.isEnabled());  // the modal window itself stays usable
  other.hide();
  QApplication::processEvents();
  EXPECT_TRUE(form_->DBGFrm()->isEnabled());
  EXPECT_TRUE(toolbar->isEnabled());
}

TEST_P(QZ_SUITE(MasterServices), LettersTypedInATagOneColumnBecomeUpperCase) {
  Open();
  main_.FieldByName("NOM_VARI").Tag = 1;
  TQuorixDBgrid* grid = form_->DBGFrm();
  struct Case {
    int column;
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{2, "ab1c", "AB1C"}, Case{1, "ab1c", "ab1c"}}) {
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, c.column));
    QTest::keyClick(grid, c.typed[0]);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << c.column;
    QTest::keyClicks(editor, QString(c.typed + 1));
    EXPECT_EQ(editor->text(), c.shown) << c.column;
    QTest::keyClick(editor, Qt::Key_Escape);
    main_.Cancel();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the editor goes
  }
}

TEST_P(QZ_SUITE(MasterServices), WithoutTheInsertRightDownAndTabOnTheLastRowStartNoRecord) {
  Open("LUIS", "clave-luis-1");  // an auditor in company 1: no insert
  ASSERT_FALSE(form_->Controller()->Permissions().Insert());
  TQuorixDBgrid* grid = form_->DBGFrm();
  const int last = grid->model()->rowCount() - 1;
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(last, grid->model()->columnCount() - 1));
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(main_.State(), DataSetState::Browse);
  EXPECT_EQ(main_.RecordCount(), 2);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->currentIndex().row(), last);
}

// Keys and the clipboard need a window that has the focus: the form is made the active window.
TEST_P(QZ_SUITE(MasterServices), TabOutsideAGridMovesTheFocusAndShiftTabMovesItBack) {
  Open();
  auto* code = new TDBEdit(form_->dtsFrm(), "COD_VARI", form_->FormView());
  auto* name = new TDBEdit(form_->dtsFrm(), "NOM_VARI", form_->FormView());
  code->setGeometry(8, 8, 120, 22);
  name->setGeometry(8, 40, 240, 22);
  form_->SpeedButton1Click();  // the form view
  code->show();
  name->show();
  QApplication::setActiveWindow(form_.get());
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  code->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), code);
  QTest::keyClick(code, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), name);
  QTest::keyClick(name, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), code);
  QTest::keyClick(code, Qt::Key_Tab, Qt::ShiftModifier);  // Shift+Tab as some keyboards send it
  EXPECT_NE(QApplication::focusWidget(), name);
  EXPECT_NE(QApplication::focusWidget(), code);
}

TEST_P(QZ_SUITE(MasterServices), CutPutsTheFocusedEditsTextOnTheSystemClipboard) {
  Open();
  auto* name = new TDBEdit(form_->dtsFrm(), "NOM_VARI", form_->FormView());
  name->setGeometry(8, 8, 240, 22);
  form_->SpeedButton1Click();
  name->show();
  QApplication::setActiveWindow(form_.get());
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  QApplication::clipboard()->setText("antes");
  main_.First();  // COSTOS
  name->setFocus();
  ASSERT_EQ(name->text(), "Costos del mes");
  form_->SpbCortarClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "Costos del mes");
  // The record was cut too: blanked in an edit, the edit showing it.
  EXPECT_EQ(main_.State(), DataSetState::Edit);
  EXPECT_TRUE(main_.FieldByName("NOM_VARI").IsNull());
  EXPECT_EQ(name->text(), "");
  main_.Cancel();
  for (const auto& asked : prompt_.History())
    EXPECT_NE(asked.kind, ScriptedPrompt::Kind::Error) << asked.text;

  // Without a focused edit of the form, the clipboard keeps what it had.
  QApplication::clipboard()->setText("antes");
  form_->findChild<QComboBox*>("cmbEmpresa")->setFocus();
  form_->SpbCortarClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "antes");
  main_.Cancel();
}

TEST_P(QZ_SUITE(MasterServices), AnExceptionWithoutTheErrorLibraryNamesTheLibrary) {
  HelperLibraries().error = "QOpErrorQueNoExiste";
  Open();
  // Started, the form is the application's exception handler.
  Application().HandleException(DatabaseError("tabla bloqueada"));
  ASSERT_EQ(prompt_.History().size(), 2u);
  EXPECT_EQ(prompt_.History()[0].text,
            "No se ha sido posible cargar la librería de Errores: QOpError.dll.");
  // The error that could not be shown through it is not lost.
  EXPECT_EQ(prompt_.History()[1].text, "tabla bloqueada");
  // The e-mail library missing: its own message (through the standard handler here, the error
  // window being missing too), the cursor restored.
  HelperLibraries().mail = "QOpCorreoQueNoExiste";
  Application().OnException = nullptr;
  form_->findChild<QToolButton*>("SpdBttnCorreo")->click();
  ASSERT_EQ(prompt_.History().size(), 3u);
  EXPECT_EQ(prompt_.History()[2].text,
            "No se ha sido posible cargar la librería de Correos: QOpCorreo.dll.");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(QZ_SUITE(MasterServices), TheCalculatorStartsTheConfiguredProgram) {
  IniFile(TextosIniPath()).WriteString("HERRAMIENTAS", "Calculadora", "galculator");
  Open();
  QMenu* tools = form_->MMnFrm()->findChild<QMenu*>("Herramientas");
  QAction* calculator = tools->findChild<QAction*>("MnuCalculadora");
  ASSERT_NE(calculator, nullptr);
  calculator->trigger();
  ASSERT_EQ(shell_.StartedPrograms().size(), 1u);
  EXPECT_EQ(shell_.StartedPrograms()[0].program, "galculator");
  EXPECT_TRUE(prompt_.History().empty());
}

TEST_P(QZ_SUITE(MasterServices), ToolbarAndMenusCarryTheLibrarysGlyphs) {
  Open();
  for (const char* name :
       {"copiar", "pegar", "cortar", "tinyqbe", "lista", "presentacion", "confprint", "printer",
        "ayuda", "excel", "correo", "reportes", "graficas", "word", "sumatoria", "calculadora",
        "TQAccessExport", "NOTAS", "NOTASB"})
    EXPECT_FALSE(MasterGlyph(name).isNull()) << name;
  auto* excel = form_->findChild<QToolButton*>("SpExportaExcel");
  ASSERT_FALSE(excel->icon().isNull());
  // The spreadsheet's glyph is green with a white cross.
  EXPECT_TRUE(HasColour(excel->icon().pixmap(16, 16).toImage(), QColor(0x1D, 0x7A, 0x3A)));
  EXPECT_TRUE(HasColour(excel->grab().toImage(), QColor(0x1D, 0x7A, 0x3A)));
}

TEST_P(QZ_SUITE(MasterServices), CreationRegistersTheParametersMenuAndTheLanguageDefinition) {
  Open();
  const auto& registry = LibraryShared().registry;
  ASSERT_TRUE(registry);
  for (const char* name : {"MnuParametros", "MnuIGnVarf", "MnuParametrosDependInfo"})
    EXPECT_NE(registry->ItemByName(name), nullptr) << name;
  EXPECT_TRUE(registry->ItemIs<TQLngDefi>("QLngDefiQuorix"));
  // No variable codes for the program: "Var&Flags" stays disabled.
  EXPECT_FALSE(form_->MMnFrm()->findChild<QAction*>("MnuIGnVarf")->isEnabled());
  form_.reset();  // FormDestroy frees the registry it made
  EXPECT_FALSE(LibraryShared().registry);
}

// The switches are shared settings: the dialog shows the program's, and no user changes them.
TEST_P(QZ_SUITE(MasterServices), TheSystemFlagsDialogShowsTheProgramsValuesReadOnly) {
  Exec("INSERT INTO GN_DVARF (COD_PROG, COD_VARI, VAL_VARF, DES_VARF) VALUES "
       "('QZELMI', 'MOSTRAR_ONLINE', 'S', 'Permite recalcular en línea'), "
       "('OTRO', 'AJENA', 'S', 'De otro programa')");
  Open();
  EXPECT_TRUE(form_->MMnFrm()->findChild<QAction*>("MnuIGnVarf")->isEnabled());
  TfrmIGnVarf flags(connection_, "QZelmi", form_.get());
  ASSERT_EQ(flags.Grid()->model()->rowCount(), 1);
  EXPECT_EQ(flags.Grid()->model()->index(0, 0).data().toString(), "MOSTRAR_ONLINE");
  EXPECT_FALSE(flags.Grid()->model()->flags(flags.Grid()->model()->index(0, 1)) &
               Qt::ItemIsEditable);
  EXPECT_THROW(flags.Flags().Edit(), Error);
  flags.reject();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM GN_DVARF WHERE VAL_VARF = 'S'"), 2);
}

TEST_P(QZ_SUITE(MasterServices), HookedReportPreviewsShowTheApplicationTitleAndOnlyTheSystemMenu) {
  Open();
  QWidget owner;
  auto* preview = new QPrintPreviewDialog(&owner);
  preview->setWindowTitle("Vista previa");
  form_->HvAsignarRptPreview({&owner});
  preview->show();
  QApplication::processEvents();
  EXPECT_EQ(preview->windowTitle(), "Variables");
  const Qt::WindowFlags flags = preview->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  preview->hide();
}

TEST_P(QZ_SUITE(MasterServices), HintsReachTheHintPanelAndADoubleClickSwitchesTheView) {
  Open();
  // A control's status hint travels up to the form, which shows it (MostrarAyuda).
  QStatusTipEvent hint(QString::fromUtf8("Exportar Excel"));
  QApplication::sendEvent(form_->findChild<QWidget*>("SpExportaExcel"), &hint);
  EXPECT_EQ(form_->StatusPanel("PD")->text(), "Exportar Excel");
  QStatusTipEvent none{QString()};
  QApplication::sendEvent(form_->findChild<QWidget*>("SpExportaExcel"), &none);
  EXPECT_EQ(form_->StatusPanel("PD")->text(), TfrmFormaMaestro::kDefaultStatus);

  emit form_->DBGFrm()->doubleClicked(form_->DBGFrm()->model()->index(0, 0));
  EXPECT_TRUE(form_->FormViewShown());
}

TEST_P(QZ_SUITE(MasterServices), AnUnreachableTranslationServiceLeavesTheFormInSpanish) {
  Exec("UPDATE GN_USUAR SET COD_LANG = 2 WHERE COD_USUA = 'ANA'");
  Exec(
      "INSERT INTO GN_WEBSE (TIP_SERV, RMT_WEBS, WES_URLU) VALUES ('EML', 1, 'http://127.0.0.1:1/idiox')");
  Open();
  EXPECT_TRUE(prompt_.History().empty());
  EXPECT_EQ(form_->MMnFrm()->actions()[0]->text(), "&Archivo");
  EXPECT_EQ(form_->findChild<QWidget*>("SpeedButton2")->toolTip(), "Copiar Registro");
  EXPECT_EQ(form_->StatusPanel("pnlVacio")->text(), "2");  // the start went on to the end
}

// The window is the same over either transport; the controller's tests cover both.
#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
QZ_OVER_BRIDGE(QZ_SUITE(MasterServices));

}  // namespace
}  // namespace quorix::testing
