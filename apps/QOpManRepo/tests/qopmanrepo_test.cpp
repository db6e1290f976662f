// libQOpManRepo.so: what it exports, a saved report written to PDF through the export, and the
// manager's window listing every program's reports and writing the chosen one; the PDFs are read
// back with pdftotext.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "data/dcom_connection.h"
#include "framework/report/dynamic_report_store.h"
#include "framework/report/generated_template.h"
#include "framework/report/template_json.h"
#include "frm_man_repo.h"
#include "platform/recording_progress.h"
#include "platform/scripted_file_dialog.h"
#include "platform/scripted_prompt.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Collects what a shell command writes to standard output, in blocks of up to 4096 bytes until
// fread returns 0. Without a pipe the result is empty. The exit status is not looked at, so a
// failed command shows only as text missing from the result.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  size_t n = 0;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pipe) ::pclose(pipe);
  return out;
}

// Runs `drive` on the next modal window as soon as its loop runs.
void OnNextModal(std::function<void(QWidget*)> drive) {
  // A zero timer fires once an event loop runs, so the handler must be queued before the call that
  // blocks in a modal loop. If no modal window is up yet, the function queues itself again until
  // there is one.
  QTimer::singleShot(0, [drive] {
    if (QWidget* w = QApplication::activeModalWidget()) return drive(w);
    OnNextModal(drive);
  });
}

std::string PdfText(const std::filesystem::path& pdf) {
  // The final "-" makes pdftotext write to standard output, where Output reads it, and the single
  // quotes keep the path one shell word.
  return Output("pdftotext -layout '" + pdf.string() + "' -");
}

TEST(QOpManRepoLibrary, ExportsItsThreeEntryPointsAlone) {
  std::set<std::string> names;
  std::string listing = Output(std::string("nm -D --defined-only ") + QZ_QOPMANREPO);
  for (size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = listing.substr(start, end - start);
    // nm ends each line with the symbol name, so the text after the last space is the name:
    // "00001139 T MostrarPantalla" gives "MostrarPantalla".
    const std::string name = line.substr(line.rfind(' ') + 1);
    // These prefixes are the mangled type information and type names of std types, which the
    // toolchain may emit into a library; they are not entry points.
    if (name.rfind("_ZTISt", 0) == 0 || name.rfind("_ZTSSt", 0) == 0) continue;
    names.insert(name);
  }
  EXPECT_EQ(names,
            (std::set<std::string>{"MostrarPantalla", "QOpManRepoWritePdf", "SetReportSession"}));
}

// Gives each test a logged-in connection for user ANA, known rows, one saved report for each of
// two programs and a folder of its own for the PDFs.
class QOpManRepoRun : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here
    // before a server is started.
    if (IsSkipped()) return;
    StartServer();
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1), 0);
    // The third row belongs to company 2, so its code must not turn up in a report made for
    // company 1.
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100), (1, 'COSTOS', 'Costos del mes', 80), "
         "(2, 'OTRA', 'De otra empresa', 1)");
    const std::string plantilla =
        TemplateToJson(GenerarReporte({{"Código", "COD_VARI"}, {"Nombre", "NOM_VARI"}}));
    DynamicReportStore store(connection_);
    // Each program gets its first report here, which is why the tests ask for number 1 and can use
    // 7 as a number that does not exist.
    store.GuardarReporte("frmIgVaria", "ANA", "Variables", plantilla);
    store.GuardarReporte("QOtro", "ANA", "Sin ventana", plantilla);
    // The process id keeps parallel runs apart. The name of a parameterized test contains a slash,
    // so the path has more than one new level and needs create_directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("qz-manrepo-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    connection_.Close();
    std::filesystem::remove_all(dir_);
    ServerTest::TearDown();
  }

  SDCOMConnection connection_{"DCOMCnction"};
  std::filesystem::path dir_;
};

TEST_P(QOpManRepoRun, TheExportWritesTheWindowsCurrentRowsOrSaysWhyNot) {
  // RTLD_NOW resolves every function symbol at once, so an unresolved one fails here and not in
  // the middle of a call. RTLD_LOCAL keeps the library's symbols from being used by libraries
  // loaded later.
  void* library = ::dlopen(QZ_QOPMANREPO, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  using Fn = int (*)(void*, const char*, int, const char*, int, const char*, char*, size_t);
  // dlsym returns an untyped address, so Fn has to match the exported signature by hand; the
  // compiler cannot check it.
  auto write = reinterpret_cast<Fn>(::dlsym(library, "QOpManRepoWritePdf"));
  ASSERT_NE(write, nullptr);
  const std::string pdf = (dir_ / "variables.pdf").string();
  char error[256] = "";
  ASSERT_EQ(write(&connection_, "frmIgVaria", 1, "ANA", 1, pdf.c_str(), error, sizeof error), 1)
      << error;
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Reporte Dinámico Variables de Gestión"), std::string::npos) << text;
  EXPECT_NE(text.find("VENTAS"), std::string::npos) << text;
  EXPECT_NE(text.find("Costos del mes"), std::string::npos) << text;
  EXPECT_EQ(text.find("OTRA"), std::string::npos) << text;  // another company's row

  // A refusal gives -1 and leaves the reason in the caller's buffer, while success gives 1.
  EXPECT_EQ(write(&connection_, "frmIgVaria", 1, "ANA", 7, pdf.c_str(), error, sizeof error), -1);
  EXPECT_STREQ(error, "No existe el reporte dinámico 7 de frmIgVaria.");
  EXPECT_EQ(write(nullptr, "frmIgVaria", 1, "ANA", 1, pdf.c_str(), error, sizeof error), -1);
}

TEST_P(QOpManRepoRun, TheWindowListsEveryProgramAndWritesTheChosenReport) {
  ScriptedPrompt prompt;
  ScriptedFileDialog files;
  RecordingProgress progress;
  FrmManRepo window(connection_, "ANA", 1, prompt, files, progress);
  window.Cargar();
  QTableWidget& grid = window.Grid();
  ASSERT_EQ(grid.rowCount(), 2);
  // The test does not rely on the order of the programs. If QOtro comes first, ours is 1 and the
  // other row, 1 - ours, is 0.
  const int ours = grid.item(0, 0)->text() == "frmIgVaria" ? 0 : 1;
  EXPECT_EQ(grid.item(ours, 0)->text(), "frmIgVaria");
  EXPECT_EQ(grid.item(1 - ours, 0)->text(), "QOtro");
  EXPECT_EQ(grid.item(ours, 1)->text(), "1");
  EXPECT_EQ(grid.item(ours, 2)->text(), "Variables");

  grid.selectRow(ours);
  const auto pdf = dir_ / "elegido.pdf";
  // The answer must be queued before Pdf asks for a file.
  files.Answer(pdf);
  window.Pdf();
  ASSERT_EQ(files.History().size(), 1u);
  EXPECT_EQ(files.History()[0].request.fileName, "Variables.pdf");
  ASSERT_EQ(prompt.History().size(), 1u) << prompt.History()[0].text;
  EXPECT_EQ(prompt.History()[0].kind, ScriptedPrompt::Kind::Info);
  EXPECT_NE(PdfText(pdf).find("Ventas del mes"), std::string::npos);
  EXPECT_EQ(progress.Steps(), std::vector<int>{1});
  EXPECT_EQ(progress.Ended(), 1);

  // Stopped in the progress window: no file, no message.
  progress.StopAt(1);
  files.Answer(dir_ / "parado.pdf");
  window.Pdf();
  // The one entry is still the success message of the first PDF.
  EXPECT_EQ(prompt.History().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "parado.pdf"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "parado.pdf.part"));

  grid.selectRow(1 - ours);
  files.Answer(dir_ / "otro.pdf");
  window.Pdf();
  // QOtro has a saved report but no maintenance window to take rows from, so it is listed and yet
  // refused when chosen.
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[1].kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt.History()[1].text, "El programa QOtro no tiene una ventana de mantenimiento.");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "otro.pdf"));
}

TEST_P(QOpManRepoRun, MostrarPantallaShowsEveryReportInTheSessionHandedOver) {
  void* library = ::dlopen(QZ_QOPMANREPO, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto set =
      reinterpret_cast<int (*)(void*, const char16_t*, int)>(::dlsym(library, "SetReportSession"));
  auto show = reinterpret_cast<void (*)()>(::dlsym(library, "MostrarPantalla"));
  ASSERT_TRUE(set && show);

  QString said;
  // Capturing locals by reference works because show() runs the modal loop, and with it this
  // handler, before they go out of scope.
  OnNextModal([&](QWidget* w) {  // without a session: a message, no window
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    said = box->text();
    box->accept();
  });
  ASSERT_EQ(set(nullptr, u"", 0), 0);
  show();
  EXPECT_EQ(said, "La librería de Reportes no tiene una sesión abierta.");

  // Starting at -1 tells a grid that was not found from one that has no rows.
  int rows = -1;
  QString title;
  OnNextModal([&](QWidget* w) {
    title = w->windowTitle();
    if (auto* grid = w->findChild<QTableWidget*>("GrdReportes")) rows = grid->rowCount();
    // Rejecting the dialog ends its loop; without that show() would not return.
    qobject_cast<QDialog*>(w)->reject();
  });
  ASSERT_EQ(set(&connection_, u"ANA", 1), 0);
  show();
  EXPECT_EQ(title, "Quorix - Reportes Dinámicos");
  EXPECT_EQ(rows, 2);
  set(nullptr, u"", 0);
}

QZ_OVER_BOTH_TRANSPORTS(QOpManRepoRun);

}  // namespace
}  // namespace quorix::testing
