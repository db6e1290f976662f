// The exported entry points of libQOpManRepo.so.

#include "qopmanrepo.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "data/dcom_connection.h"
#include "frm_man_repo.h"
#include "platform/failure_text.h"
#include "platform/utf.h"
#include "widgets/ui/qt_file_dialog.h"
#include "widgets/ui/qt_progress.h"
#include "widgets/ui/qt_prompt.h"

namespace {

// The session the host handed over last; the connection belongs to the host.
struct ReportSession {
  // Borrowed, never deleted here; null stands for no session.
  quorix::SDCOMConnection* connection = nullptr;
  std::string user;
  int company = 0;
};

// One session for the whole process, written by SetReportSession and read by MostrarPantalla. It
// is built on first use.
ReportSession& Session() {
  static ReportSession session;
  return session;
}

// Building a string_view from a null pointer is undefined, hence the check.
std::u16string_view View(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

void CopyError(const std::string& text, char* error, size_t errorSize) {
  if (!error || errorSize == 0) return;
  // One byte is kept for the terminator: with errorSize 8, a text of 20 bytes is cut to 7 and the
  // zero goes to index 7.
  const size_t n = std::min(text.size(), errorSize - 1);
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

}  // namespace

// Copies the user code, so the caller may free its text after the call, but keeps only the pointer
// to the connection.
extern "C" __attribute__((visibility("default"))) int SetReportSession(void* connection,
                                                                       const char16_t* userCode,
                                                                       int company) {
  ReportSession& s = Session();
  s.connection = static_cast<quorix::SDCOMConnection*>(connection);
  s.user = quorix::Utf16ToUtf8(View(userCode));
  s.company = company;
  return 0;
}

extern "C" __attribute__((visibility("default"))) void MostrarPantalla(void) {
  // The window needs widgets, so a plain QGuiApplication, like the one QOpManRepoWritePdf makes,
  // does not count.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  quorix::QtPrompt prompt;
  const ReportSession& s = Session();
  if (!s.connection || !s.connection->Connected()) {
    prompt.ShowError("La librería de Reportes no tiene una sesión abierta.",
                     quorix::kTituloManRepo);
    return;
  }
  try {
    quorix::QtFileDialog files;
    quorix::QtProgress progress;
    quorix::FrmManRepo window(*s.connection, s.user, s.company, prompt, files, progress,
                              QApplication::activeWindow());
    // Loaded before exec(), so a failed read goes to the catch and the window does not open.
    window.Cargar();
    window.exec();
  } catch (const std::exception& e) {
    ShowFailure(prompt, e, quorix::kTituloManRepo);
  }
}

// Works from its arguments alone and ignores the stored session, so it needs no SetReportSession
// first.
extern "C" __attribute__((visibility("default"))) int QOpManRepoWritePdf(
    void* connection, const char* window, int company, const char* userCode, int number,
    const char* pdfPath, char* error, size_t errorSize) {
  if (!connection || !window || !userCode || !pdfPath) {
    CopyError("Faltan datos para escribir el reporte.", error, errorSize);
    return -1;
  }
  // Text is measured with the fonts of a Qt application; a command line has none of its own.
  std::unique_ptr<QGuiApplication> own;
  // With an application already running, own stays empty. Otherwise it is destroyed on return,
  // after the report has been written.
  if (!QCoreApplication::instance()) {
    // Chosen only when no platform was asked for and neither display variable is set; Qt could not
    // otherwise start without a screen.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr)
      qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they must live at least as long as it
    // does; static storage ensures that.
    static int argc = 1;
    static char name[] = "QOpManRepo";
    static char* argv[] = {name, nullptr};
    own = std::make_unique<QGuiApplication>(argc, argv);
  }
  try {
    // No progress is passed, so this run cannot be stopped halfway.
    return quorix::WriteSavedReportPdf(*static_cast<quorix::SDCOMConnection*>(connection), window,
                                       company, userCode, number, pdfPath);
  } catch (const std::exception& e) {
    CopyError(quorix::FailureText(e).c_str(), error, errorSize);
  }
  return -1;
}
