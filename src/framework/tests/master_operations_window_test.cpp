// The operations of a maintenance window opened by name, on the real application server, the way
// a person uses them: the group delete record by record leaves its change-log trace, the group
// update keeps the search typing and shows what it changed, the window's printing is a list
// report of its rows (preview, page setup, print to a PDF file), "&Correo" mails the rows through
// a real SMTP server, and Ctrl+F1 shows the window's help page.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "../../components/mail/tests/smtp_test_server.h"
#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "framework/group/group_operations.h"
#include "framework/report/report_layout.h"
#include "framework/ui/frm_defined_window.h"
#include "framework/ui/frm_gn_update.h"
#include "framework/ui/master_reports.h"
#include "framework/ui/report/report_page_setup.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/recording_progress.h"
#include "platform/recording_shell.h"
#include "platform/scripted_prompt.h"
#include "server/secrets.h"
#include "session/application.h"
#include "testing/next_modal.h"
#include "testing/test_backend.h"
#include "testing/test_home.h"

namespace quorix::testing {
namespace {

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string,
// which the callers' searches then report as missing text.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text of a PDF file, read back by poppler's pdftotext.
std::string PdfText(const std::filesystem::path& pdf) {
  std::string out;
  // The dash sends the extracted text to standard output and error messages are dropped. If the
  // tool is absent or rejects the file, the result is empty, so the callers' searches for text
  // fail.
  FILE* pipe = ::popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r");
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) ::pclose(pipe);
  return out;
}

// Searches all descendants of the bar, so nested menus are found as well as top-level ones. The
// title must match exactly; null means there is no such menu.
QMenu* SubMenu(QMenuBar* bar, const char* title) {
  for (QMenu* m : bar->findChildren<QMenu*>())
    if (m->title() == QString::fromUtf8(title)) return m;
  return nullptr;
}

// Types `text` into whatever has the keyboard focus, key by key, as a person does.
void TypeIntoFocus(const QString& text) {
  for (QChar c : text) {
    // The focus is looked up again for every key because a key can move it: the first letter typed
    // on a table cell opens an editor, which must receive the rest.
    QWidget* focus = QApplication::focusWidget();
    // An ASSERT leaves only this helper; the calling test goes on and fails at its own checks.
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, c.toLatin1());
  }
}

// SetUp seeds two companies, restarts the server with its own settings and logs ANA in to company
// 2. Each test then calls Open to build the window, acts on it through menus, buttons or keys, and
// checks the result in the grid (Column), in the database (Server) or in the report (Reports,
// SheetTexts). Modal dialogs are handled by callbacks registered before the action that opens
// them.
class QZ_SUITE(MaintenanceOperations) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    // Company 2 owns three rows; OTRA in company 1 is there to show up if an operation or a report
    // reaches beyond the logged-in company.
    Exec(
        "INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
        "(2, 'ABRE', 'Apertura', 10), (2, 'CIERRA', 'Cierre', 20), (2, 'DESPUES', 'Siguiente', 30),"
        " (1, 'OTRA', 'Otra empresa', 7)");
    // The server's clock stands in another year than the machine's.
    ServerSettings settings = TestSettings();
    settings.asOf = EncodeDateTime(2026, 3, 14, 9, 30, 0, 0);
    // Copied before the settings are moved into the server on the next line. The mail test must
    // seal the mailbox password with the very key the server uses to open it.
    mailboxKey_ = *settings.mailboxKey;
    StartServer(std::move(settings));
    home_.emplace("qz-operations-");
    Application().Reset();
    Application().SetPrompt(&prompt_);
    Application().SetProgress(&progress_);
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // ANA in company 2: every right, the group letters too.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 2, &answer_, &error), 0)
        << error;
  }
  void TearDown() override {
    // The window goes before the connection it works on, and the temporary home is removed only
    // after both.
    form_.reset();
    connection_.Close();
    Application().SetProgress(nullptr);
    home_.reset();
    ServerTest::TearDown();
  }
  // The name must belong to an existing definition, as the lookup is dereferenced unchecked. When
  // called again, the new window is built first and the previous one is destroyed by the
  // assignment, so references to the earlier window are no longer valid.
  TfrmDefinedWindow& Open(const char* name) {
    form_ = std::make_unique<TfrmDefinedWindow>(*FindWindowDefinition(name));
    form_->SetShell(&shell_);
    // The company "2" repeats the one used at login.
    form_->IniciarSobre(connection_, answer_, "ANA", "2", "", "BRIDGE");
    // Messages through the standard handler: the error window's library is not loaded here.
    Application().OnException = nullptr;
    form_->show();
    QApplication::processEvents();
    return *form_;
  }
  // The grid's texts of a column, by its title.
  QStringList Column(const QString& title) {
    // Reads the grid's model, that is what the user sees, and not the dataset. An unknown title
    // gives an empty list, which differs from any expected list of values.
    const QAbstractItemModel* model = form_->DBGFrm()->model();
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == title)
        for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, c).data().toString();
    return out;
  }
  // Asks the application server directly, so a change that only reached the window's own dataset
  // would not be seen here.
  std::vector<std::vector<Variant>> Server(const std::string& sql) {
    return Rows(connection_.AppServer(), sql);
  }
  // Looks the reports object up in the current window at each call, so it is valid only after Open
  // and always refers to the window opened last.
  MasterReports& Reports() { return *form_->findChild<MasterReports*>(); }
  // Every text of the list report's first sheet.
  QStringList SheetTexts(const ReportLayout& layout) {
    QStringList out;
    for (const PlacedMemo& m : layout.Page(0).memos) out << QString::fromStdString(m.text);
    return out;
  }

  ScriptedPrompt prompt_;
  RecordingProgress progress_;
  RecordingShell shell_;
  SDCOMConnection connection_;
  Variant answer_;
  SecretKey mailboxKey_{};
  std::unique_ptr<TfrmDefinedWindow> form_;
  std::optional<testing_support::TestHome> home_;
};

TEST_P(QZ_SUITE(MaintenanceOperations), GroupDeleteRecordByRecordLeavesADeleteRowPerRecord) {
  TfrmDefinedWindow& form = Open("frmIgVaria");
  ASSERT_EQ(form.DBGFrm()->model()->rowCount(), 3);
  QMenu* groupDelete = SubMenu(form.MMnFrm(), "Borrado en Grupo");
  ASSERT_NE(groupDelete, nullptr);
  ASSERT_TRUE(groupDelete->actions()[0]->isVisible());
  // The answer is queued before the trigger because the question is asked while the trigger is
  // still running.
  prompt_.Answer(true);  // "Realmente Desea Borrar Toda La Selección ?"
  groupDelete->actions()[0]->trigger();

  // One question for the whole selection, none per record.
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].text, kDeleteByRecordQuestion);
  EXPECT_EQ(form.DBGFrm()->model()->rowCount(), 0);
  // The empty grid above could be just a cleared view; the count on the server proves that the
  // rows were really deleted.
  EXPECT_EQ(Server("SELECT COUNT(*) FROM IG_VARIA WHERE COD_EMPR = 2")[0][0].AsInteger(), 0);
  // Each deleted record wrote its "D" row, as a single delete does.
  const auto log =
      Server("SELECT LOG_TIPO, LOG_USUA, LOG_TABL, LOG_REGI FROM GN_LOGBO ORDER BY LOG_REGI");
  ASSERT_EQ(log.size(), 3u);
  // In the same order as the sorted log rows, so codes[i] belongs to log[i]. The search below
  // looks for "= ABRE" and so on within the logged record text.
  const char* codes[] = {"ABRE", "CIERRA", "DESPUES"};
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i][0].AsString(), "D");
    EXPECT_EQ(log[i][1].AsString(), "ANA");
    EXPECT_EQ(log[i][2].AsString(), "IG_VARIA");
    EXPECT_NE(log[i][3].AsString().find(std::string("= ") + codes[i]), std::string::npos)
        << log[i][3].AsString();
  }
}

TEST_P(QZ_SUITE(MaintenanceOperations), GroupUpdateKeepsTheSearchTypingAndShowsWhatItChanged) {
  TfrmDefinedWindow& form = Open("frmIgVaria");
  QMenu* groupUpdate = SubMenu(form.MMnFrm(), "Actualizacion en Grupo");
  ASSERT_NE(groupUpdate, nullptr);
  // Filled in by the callback and checked after the trigger returns, when the dialog is closed.
  QString caption, searched;
  bool listUnchanged = false;
  OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<TFrmGnUpdate*>(w);
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    QTableWidget* grid = dialog->StrngGrdUpdate();
    // Takes a snapshot of every cell's text, so that comparing two snapshots shows whether typing
    // in the search box altered, filtered or reordered the list.
    auto cells = [grid] {
      QStringList out;
      for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) out << grid->item(r, c)->text();
      return out;
    };
    const QStringList before = cells();
    // Key events go to the focus widget, and Qt reports one only for an active window, so
    // activation is awaited before any typing.
    QApplication::setActiveWindow(dialog);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->EdtCampos()->setFocus();
    TypeIntoFocus("Nombre");
    searched = dialog->EdtCampos()->text();
    listUnchanged = cells() == before;
    // Typing in the search box is expected to move the grid's current row to the match; -1 would
    // mean that no row is current.
    const int row = grid->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid->item(row, 1)->text(), "NOM_VARI");
    // The value of the row found, typed into its cell; then "Si".
    grid->setFocus();
    // In this grid column 1 holds the field name and column 3 the new value.
    grid->setCurrentCell(row, 3);
    TypeIntoFocus("Renombrada");
    QTest::mouseClick(dialog->findChild<QPushButton*>("SpeedButton1"), Qt::LeftButton);
  });
  prompt_.Answer(true);  // "Realmente Desea Actualizar Toda La Selección?"
  groupUpdate->actions()[0]->trigger();

  EXPECT_EQ(searched, "Nombre");
  EXPECT_TRUE(listUnchanged);
  // The 2026 in the caption is the year set as the server's clock in SetUp, not the year of the
  // machine running the test.
  EXPECT_EQ(caption, QString::fromUtf8("Quorix 2026 - Actualización en Grupo."));
  // Two entries: the confirmation, then the result message with the count 3, the number of company
  // 2's rows.
  ASSERT_EQ(prompt_.History().size(), 2u);
  EXPECT_EQ(prompt_.History()[0].text, kUpdateQuestion);
  EXPECT_EQ(prompt_.History()[1].text, UpdatedRecordsMessage(3));
  EXPECT_EQ(Column("Nombre"), (QStringList{"Renombrada", "Renombrada", "Renombrada"}));
  EXPECT_EQ(Server("SELECT COUNT(*) FROM IG_VARIA WHERE NOM_VARI = 'Renombrada'")[0][0].AsInteger(),
            3);
}

TEST_P(QZ_SUITE(MaintenanceOperations), ThePreviewShowsAListReportOfTheWindowsRows) {
  TfrmDefinedWindow& form = Open("frmIgVaria");
  QStringList texts;
  int pages = 0;
  // Registered before the click, because the click does not return until the preview is closed.
  // The reject at the end of the callback is what lets the test continue.
  OnNextModal([&](QWidget* w) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
    ASSERT_NE(preview, nullptr);
    pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
    ASSERT_NE(Reports().ListReportLayout(), nullptr);
    // The layout must be copied out while the preview is open; once it closes, ListReportLayout is
    // expected to be null again.
    texts = SheetTexts(*Reports().ListReportLayout());
    preview->reject();
  });
  QTest::mouseClick(form.findChild<QToolButton*>("spbPreview"), Qt::LeftButton);
  EXPECT_EQ(pages, 1);
  for (const char* t : {"Código", "Nombre", "Meta Satisfactoria", "ABRE", "Apertura", "CIERRA",
                        "Siguiente", "Pacífico Logística"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
  EXPECT_FALSE(texts.contains("OTRA"));  // another company's row is not the window's
  EXPECT_EQ(Reports().ListReportLayout(), nullptr);
  // The menu item shows the same.
  OnNextModal([&](QWidget* w) {
    EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(w), nullptr);
    static_cast<QDialog*>(w)->reject();
  });
  form.findChild<QAction*>("PresentacionPreliminar1")->trigger();
  // Only error messages are ruled out; other kinds of prompt would be accepted.
  for (const auto& asked : prompt_.History())
    EXPECT_NE(asked.kind, ScriptedPrompt::Kind::Error) << asked.text;
}

TEST_P(QZ_SUITE(MaintenanceOperations), EveryWindowPreviewsItsOwnRows) {
  // All rows belong to company 2, the one logged in to, and contract 7 belongs to the employee
  // inserted just before it.
  Exec("INSERT INTO IG_INDIC (COD_EMPR, COD_INDI, NOM_INDI) VALUES (2, 'ROT', 'Rotación')");
  Exec(
      "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (2, 30, 'Eva', 'Ruiz')");
  Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, SAL_BASI) VALUES "
       "(2, 30, 7, 'A', 1234)");
  struct Case {
    const char* window;
    std::vector<const char*> texts;
  };
  // The comparison is with whole texts, so "7" must stand alone as the contract number; a 7 inside
  // a longer text would not count.
  for (const Case& c : {Case{"frmIgIndic", {"Código", "ROT", "Rotación"}},
                        Case{"frmBiEmple", {"Nombres", "Eva", "Ruiz"}},
                        Case{"frmNmContr", {"Número de Contrato", "7", "Salario Básico"}}}) {
    SCOPED_TRACE(c.window);
    // Each pass replaces the window of the pass before, so Reports() inside the callback finds the
    // new window's reports.
    TfrmDefinedWindow& form = Open(c.window);
    QStringList texts;
    OnNextModal([&](QWidget* w) {
      ASSERT_NE(qobject_cast<QPrintPreviewDialog*>(w), nullptr);
      ASSERT_NE(Reports().ListReportLayout(), nullptr);
      texts = SheetTexts(*Reports().ListReportLayout());
      static_cast<QDialog*>(w)->reject();
    });
    form.findChild<QAction*>("PresentacionPreliminar1")->trigger();
    for (const char* t : c.texts) EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
  }
}

TEST_P(QZ_SUITE(MaintenanceOperations), PrintsTheListReportOnTheSetUpPageIntoAPdfFile) {
  TfrmDefinedWindow& form = Open("frmIgVaria");
  std::filesystem::create_directories(home_->Path());
  const std::filesystem::path pdf = home_->Path() / "variables.pdf";
  // Page setup and printing are expected to share this printer, so the output format and file are
  // set on it before either dialog is opened.
  QPrinter& printer = Reports().Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  // "Preparar Página ...": legal paper, lying.
  OnNextModal([](QWidget* w) {
    auto* setup = qobject_cast<ReportPageSetup*>(w);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->PaperBox()->currentText(), "Carta");
    // The box must start on "Carta" for this change to prove anything; findText looks for the
    // exact text and gives -1 if it is not listed.
    setup->PaperBox()->setCurrentIndex(setup->PaperBox()->findText("Oficio"));
    QTest::mouseClick(setup->Landscape(), Qt::LeftButton);
    for (QPushButton* b : setup->findChildren<QPushButton*>())
      if (b->text() == "&Aceptar") QTest::mouseClick(b, Qt::LeftButton);
  });
  // Page setup comes before printing, so the file can show whether the chosen sheet is really
  // used.
  form.findChild<QAction*>("PrepararPagina1")->trigger();
  // "Imprimir ...": the print dialog accepted on the PDF file.
  OnNextModal([](QWidget* w) {
    ASSERT_NE(qobject_cast<QPrintDialog*>(w), nullptr);
    static_cast<QDialog*>(w)->accept();
  });
  form.findChild<QAction*>("Imprimir1")->trigger();
  for (const auto& asked : prompt_.History())
    EXPECT_NE(asked.kind, ScriptedPrompt::Kind::Error) << asked.text;
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(ReadAll(pdf).rfind("%PDF", 0), 0u);
  const std::string text = PdfText(pdf);
  for (const char* t : {"Pacífico Logística", "Apertura", "Cierre", "Siguiente"})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  // The sheet of the page setup: legal (8.5 x 14 in) lying, 1008 x 612 points.
  FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
  std::string info;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) info += buffer;
  if (pipe) ::pclose(pipe);
  // At 72 points to the inch, 14 in is 1008 and 8.5 in is 612. An upright legal sheet would read
  // 612 x 1008 and a lying letter sheet 792 x 612, so this one text checks both the paper and the
  // orientation.
  EXPECT_NE(info.find("1008 x 612"), std::string::npos) << info;
}

TEST_P(QZ_SUITE(MaintenanceOperations), CorreoMailsTheWindowsRowsThroughTheSmtpServer) {
  // Started first because its port goes into the settings file, which in turn is written before
  // the window is opened.
  SmtpTestServer smtp({SmtpTestServer::Security::Plain, {}, {}, "", ""});
  std::filesystem::create_directories(VersionDir());
  WriteFileAtomic(TextosIniPath(),
                  "[CORREO]\nSERVIDOR=127.0.0.1\nPORT=" + std::to_string(smtp.Port()) + "\n");
  // ANA is the sender and needs an address and a sealed password; LUIS only receives, so an
  // address is enough.
  Exec("UPDATE GN_USUAR SET USU_MBOX = 'ana@quorix.test', PAS_MBOX = ? WHERE COD_USUA = 'ANA'",
       {Variant(SealSecret(mailboxKey_, "ANA", "clave-buzón-ana"))});
  Exec("UPDATE GN_USUAR SET USU_MBOX = 'luis@quorix.test' WHERE COD_USUA = 'LUIS'");
  TfrmDefinedWindow& form = Open("frmIgVaria");
  QString sentBox;
  OnNextModal([&](QWidget* w) {
    auto* window = qobject_cast<QDialog*>(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Correo Electrónico"));
    auto* recipients = window->findChild<QListWidget*>();
    ASSERT_NE(recipients, nullptr);
    for (int i = 0; i < recipients->count(); ++i)
      if (recipients->item(i)->text().contains("luis@"))
        recipients->item(i)->setCheckState(Qt::Checked);
    // Registered inside the first callback, before "&Enviar" is pressed, since the confirmation
    // box opens while the mail window is still on screen.
    OnNextModal([&](QWidget* box) {
      if (auto* message = qobject_cast<QMessageBox*>(box)) sentBox = message->text();
      static_cast<QDialog*>(box)->accept();
    });
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->text() == "&Enviar") QTest::mouseClick(b, Qt::LeftButton);
  });
  QAction* correo = nullptr;
  for (QAction* a : form.findChild<QMenu*>("Herramientas")->actions())
    if (a->text() == "&Correo") correo = a;
  ASSERT_NE(correo, nullptr);
  correo->trigger();

  EXPECT_EQ(sentBox, "Correo enviado.");
  const auto mails = smtp.Received();
  ASSERT_EQ(mails.size(), 1u);
  // Only the ticked recipient may appear in the envelope; comparing the whole list catches any
  // extra one.
  EXPECT_EQ(mails[0].envelopeTo, std::vector<std::string>{"luis@quorix.test"});
  ASSERT_EQ(mails[0].attachments.size(), 1u);
  const std::string& csv = mails[0].attachments[0].content;
  for (const char* code : {"ABRE", "CIERRA", "DESPUES"})
    EXPECT_NE(csv.find(code), std::string::npos) << csv;
  // The attachment must hold the window's rows and nothing from company 1.
  EXPECT_EQ(csv.find("OTRA"), std::string::npos) << csv;
}

TEST_P(QZ_SUITE(MaintenanceOperations), CtrlF1ShowsTheHelpPageOfEachWindow) {
  // The help.ini of the desktop package, over the pages of this tree.
  std::filesystem::create_directories(VersionDir());
  // The help location is read from this file, so it points at the help pages in the source tree
  // and the real pages are checked.
  WriteFileAtomic(VersionDir() / "help.ini",
                  std::string("[AYUDAS]\nServidorWeb=") + QUORIX_SOURCE_DIR + "/help\n");
  struct Window {
    const char* name;
    const char* page;
    const char* heading;
  };
  for (const Window& w : {Window{"frmIgVaria", "frmigvaria.html", "Variables de Gestión"},
                          Window{"frmIgIndic", "frmigindic.html", "Indicadores de Gestión"},
                          Window{"frmBiEmple", "frmbiemple.html", "Empleados"},
                          Window{"frmNmContr", "frmnmcontr.html", "Contratos"}}) {
    SCOPED_TRACE(w.name);
    // The window's page name comes from its GN_PROGR row, so the row is inserted before the window
    // is opened.
    Exec("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RTF_HELP) VALUES (?, ?, ?)",
         {Variant(w.name), Variant(w.heading), Variant(w.page)});
    TfrmDefinedWindow& form = Open(w.name);
    // The shortcut is sent as a real key press, so the window must be active first.
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The recording shell is shared by all passes of the loop and keeps its earlier entries, so
    // each pass expects exactly one more than before.
    const size_t before = shell_.Opened().size();
    QTest::keyClick(&form, Qt::Key_F1, Qt::ControlModifier);
    ASSERT_EQ(shell_.Opened().size(), before + 1);
    const std::filesystem::path opened = shell_.Opened().back();
    EXPECT_EQ(opened.filename(), w.page);
    const std::string page = ReadAll(opened);
    // The heading proves that the right page was opened, and the absence of the "No fue posible
    // localizar" text below that it is not a not-found page.
    EXPECT_NE(page.find(std::string("<h1>") + w.heading + "</h1>"), std::string::npos);
    EXPECT_NE(page.find("Actualizacion en Grupo"), std::string::npos);
    EXPECT_EQ(page.find("No fue posible localizar"), std::string::npos);
  }
}

// The windows are Qt's; the operations' server side is tested over both transports elsewhere.
#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
QZ_OVER_BRIDGE(QZ_SUITE(MaintenanceOperations));

}  // namespace
}  // namespace quorix::testing
