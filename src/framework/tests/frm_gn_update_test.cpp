// The group update dialog offscreen (its layout, texts and picture, the search, "Si" and "No"),
// and the filters and group menus of the master form on the real application server.

#include <gtest/gtest.h>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/group/master_filters.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/frm_gn_update.h"
#include "framework/ui/master_group_ui.h"
#include "platform/file_io.h"
#include "platform/recording_progress.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "testing/test_home.h"

namespace quorix::testing {
namespace {

TEST(FrmGnUpdate, DrawsTheFieldsSearchesAndClosesOnSiOrNo) {
  ScriptedPrompt prompt;
  TFrmGnUpdate dialog(prompt);
  GnUpdateController controller({{"COD_CARG", "Cargo", "S", ""},
                                 {"SAL_BASI", "Salario Básico", "N", ""},
                                 {"FEC_INGR", "Ingreso", "D", ""},
                                 {"IND_PLAN", "Planta", "", ""}},
                                "yyyy/mm/dd", 2026);
  dialog.Fill(controller);
  dialog.show();
  QApplication::processEvents();
  // The year of the session (the server's date), not the machine's.
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Quorix 2026 - Actualización en Grupo."));
  EXPECT_EQ(dialog.size(), QSize(602, 220));
  QTableWidget* grid = dialog.StrngGrdUpdate();
  EXPECT_EQ(grid->geometry(), QRect(0, 0, 601, 129));
  QStringList headers;
  for (int c = 0; c < 4; ++c) headers << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers, (QStringList{"DESCRIPCION", "CAMPO", "TIPO", "VALOR"}));
  EXPECT_EQ(grid->columnWidth(0), 226);
  EXPECT_EQ(grid->columnWidth(3), 178);
  ASSERT_EQ(grid->rowCount(), 4);
  EXPECT_EQ(grid->item(1, 1)->text(), "SAL_BASI");
  EXPECT_EQ(grid->item(1, 2)->text(), "N");
  EXPECT_FALSE(grid->item(1, 1)->flags() & Qt::ItemIsSelectable);
  EXPECT_FALSE(grid->item(1, 2)->flags() & Qt::ItemIsSelectable);
  EXPECT_TRUE(grid->item(1, 3)->flags() & Qt::ItemIsEditable);
  auto* si = dialog.findChild<QPushButton*>("SpeedButton1");
  auto* no = dialog.findChild<QPushButton*>("SpeedButton2");
  EXPECT_EQ(si->text(), "Si");
  EXPECT_EQ(si->geometry(), QRect(173, 184, 120, 28));
  EXPECT_EQ(no->geometry(), QRect(309, 184, 120, 28));
  EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(),
            QString::fromUtf8("Desea Continuar con La Actualización en  Grupo"));

  // The picture, drawn: the sheet's paper and the red stroke of the pencil.
  const QImage shot = dialog.grab().toImage();
  EXPECT_EQ(shot.pixelColor(546 + 20, 128 + 8), QColor(255, 255, 225));
  EXPECT_EQ(shot.pixelColor(546 + 40, 128 + 34).red(), 200);
  // The header row's texts are painted.
  bool dark = false;
  for (int x = 0; x < 226; ++x)
    for (int y = 0; y < 18; ++y) dark = dark || shot.pixelColor(x, y).lightness() < 80;
  EXPECT_TRUE(dark);

  // The search: the first label holding "sal" in any case.
  dialog.EdtCampos()->setText("sal");
  EXPECT_EQ(grid->currentRow(), 1);
  dialog.EdtCampos()->setText("zz");
  EXPECT_EQ(grid->currentRow(), 1);

  // "Si" without a value: the message, and the dialog stays open.
  si->click();
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kNoChangesMessage);
  EXPECT_TRUE(dialog.isVisible());
  grid->item(1, 3)->setText("1500");
  grid->item(3, 3)->setText("S");
  si->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(controller.FCAmposBloqueo(), "SAL_BASI=1500,IND_PLAN=S");

  dialog.Fill(controller);
  dialog.show();
  no->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Each test gets its own login, temporary home and master form over IG_VARIA with two records. The
// form works on main_ and connection_, which belong to the fixture, so it has to go before they
// are closed.
class QZ_SUITE(MasterGroupWindow) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one must stop by itself
    // before it touches the database.
    if (IsSkipped()) return;
    home_.emplace("qz-group-window");
    // The two records differ by one day in ACT_HORA, 10 and 11 March 2026, which lets a one-day
    // range pick out VENTAS.
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI, ACT_HORA) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100, ?), (1, 'COSTOS', 'Costos del mes', 80, ?)",
         {Variant(EncodeDate(2026, 3, 10)), Variant(EncodeDate(2026, 3, 11))});
    Application().Reset();
    // Set after Reset, so that the messages of the login and the form's start already reach the
    // scripted prompt.
    Application().SetPrompt(&prompt_);
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, &answer_, &error), 0)
        << error;
    main_.SetRemoteServer(&connection_);
    main_.ProviderName = "DtsPTemporal";
    main_.SMainTable = "IG_VARIA";
    main_.SetCommandText("SELECT COD_EMPR, COD_VARI, NOM_VARI, MET_SATI, ACT_HORA FROM IG_VARIA");
    form_ = std::make_unique<TfrmFormaMaestro>();
    // The saved filters' folder takes its name from this object name with a "T" in front:
    // "frmIgVaria" gives "TfrmIgVaria". It is set before the form starts and is shown.
    form_->setObjectName("frmIgVaria");
    form_->setWindowTitle("Variables");
    form_->NombrePrograma = "QZelmi";
    form_->BindMainDataset(&main_);
    form_->IniciarSobre(connection_, answer_, "ANA", "1", "", "BRIDGE");
    // Messages through the standard handler: the error window's library is not on this
    // binary's path.
    Application().OnException = nullptr;
    form_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The form goes first, while its dataset and connection still exist; the temporary home
    // follows once both are closed. After a skipped SetUp this still runs, and resetting the empty
    // form_ and home_ does nothing.
    form_.reset();
    main_.Close();
    connection_.Close();
    home_.reset();
    ServerTest::TearDown();
  }

  ScriptedPrompt prompt_;
  SDCOMConnection connection_;
  SClientDataSet main_{"QryMaestro"};
  Variant answer_;
  std::unique_ptr<TfrmFormaMaestro> form_;
  std::optional<testing_support::TestHome> home_;
};

TEST_P(QZ_SUITE(MasterGroupWindow), TheFilterDropDownAndTheDatePanelFilterTheGrid) {
  MasterGroupUi* ui = form_->GroupUi();
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(ui->Groups().Lista().empty());  // prepared at the first showing
  // The drop-down lists the window's saved filters when it opens.
  const auto folder = ui->Filters().FilterFolder();
  EXPECT_EQ(folder, home_->Path() / "Consultas" / "TfrmIgVaria");
  std::filesystem::create_directories(folder);
  WriteFileAtomic(folder / "Costos.qqb", "[SQL]\nCOD_VARI=COSTOS\n");
  // Called directly in place of opening the drop-down, whose menu would wait for the user. The
  // file must be written before this call, since the list is read from the folder here: one file,
  // one action.
  ui->PpFiltroPopup();
  ASSERT_EQ(ui->PpFiltro()->actions().size(), 1);
  auto* filter = form_->findChild<QToolButton*>("TBtnFiltro");
  EXPECT_EQ(filter->menu(), ui->PpFiltro());
  EXPECT_EQ(filter->property("glyph").toString(), "EJECFILTRO");
  EXPECT_EQ(ui->SpFecFiltr()->property("glyph").toString(), "FECHA1");
  // The funnel is painted on the button.
  const QImage funnel = filter->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(funnel.pixelColor(8, 4), QColor(255, 200, 0));
  ui->PpFiltro()->actions()[0]->trigger();
  // The file's condition COD_VARI=COSTOS leaves one of the two records.
  EXPECT_EQ(form_->DBGFrm()->model()->rowCount(), 1);

  // The date panel: today's date in both edits; keys other than digits and "/" are refused.
  form_->findChild<QToolButton*>("SpFiltroFecha")->click();
  QApplication::processEvents();
  ASSERT_TRUE(ui->PnlFecFilt()->isVisible());
  EXPECT_EQ(ui->PnlFecFilt()->geometry().left(), 456);
  EXPECT_EQ(ui->EdtFecIfil()->text().toStdString(), ui->Filters().Today());
  EXPECT_EQ(ui->EdtFecFfil()->maxLength(), 10);
  // Today's date already fills the ten characters allowed, so the edit is emptied before typing.
  // From "1x0/0a3/2-026" the x, the a and the hyphen are dropped, leaving "10/03/2026".
  ui->EdtFecIfil()->clear();
  QTest::keyClicks(ui->EdtFecIfil(), "1x0/0a3/2-026");
  EXPECT_EQ(ui->EdtFecIfil()->text(), "10/03/2026");
  ui->EdtFecFfil()->setText("10/03/2026");
  ui->SpFecFiltr()->click();
  EXPECT_FALSE(ui->PnlFecFilt()->isVisible());
  // Both ends of the range count: 10/03 to 10/03 keeps the record of that day. The range also
  // replaces the saved filter applied above, because COSTOS combined with 10 March would match no
  // record.
  ASSERT_EQ(form_->DBGFrm()->model()->rowCount(), 1);
  EXPECT_EQ(main_.FieldByName("COD_VARI").AsString(), "VENTAS");
  // An inverted range shows its message and keeps the panel open.
  form_->findChild<QToolButton*>("SpFiltroFecha")->click();
  ui->EdtFecIfil()->setText("11/03/2026");
  ui->EdtFecFfil()->setText("10/03/2026");
  ui->SpFecFiltr()->click();
  EXPECT_TRUE(ui->PnlFecFilt()->isVisible());
  ASSERT_FALSE(prompt_.History().empty());
  EXPECT_EQ(prompt_.History().back().text, kDateRangeMessage);
}

TEST_P(QZ_SUITE(MasterGroupWindow), TheGroupUpdateMenuRunsTheDialogOverEveryRow) {
  RecordingProgress progress;
  Application().SetProgress(&progress);
  QMenu* update = nullptr;
  for (QMenu* m : form_->MMnFrm()->findChildren<QMenu*>())
    if (m->title() == "Actualizacion en Grupo") update = m;
  ASSERT_NE(update, nullptr);
  // The user types a name for every variable in the dialog and says "Si", then OK.
  bool typed = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TFrmGnUpdate*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTableWidget* grid = dialog->StrngGrdUpdate();
    for (int row = 0; row < grid->rowCount(); ++row)
      if (grid->item(row, 1)->text() == "NOM_VARI") grid->item(row, 3)->setText("Renombrada");
    typed = true;
    dialog->findChild<QPushButton*>("SpeedButton1")->click();
  });
  prompt_.Answer(true);
  update->actions()[0]->trigger();
  EXPECT_TRUE(typed);
  ASSERT_GE(prompt_.History().size(), 2u);
  EXPECT_EQ(prompt_.History()[prompt_.History().size() - 2].text, kUpdateQuestion);
  EXPECT_EQ(prompt_.History().back().text, UpdatedRecordsMessage(2));
  EXPECT_EQ(progress.Total(), 2);
  EXPECT_EQ(progress.Ended(), 1);
  EXPECT_EQ(Rows(connection_.AppServer(),
                 "SELECT COUNT(*) FROM IG_VARIA WHERE NOM_VARI = 'Renombrada'")[0][0]
                .AsInteger(),
            2);
  Application().SetProgress(nullptr);
}

// Parameterised tests need this instantiation to run; here the fixture's Connect() is exercised
// with each transport.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(MasterGroupWindow));

}  // namespace
}  // namespace quorix::testing
