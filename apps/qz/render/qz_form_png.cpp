// qz-form-png: the window half of qz form --png. Opens the maintenance window NAME in the user's
// company as the menu would (its first showing on the logged-in connection), narrows its rows
// with --criteria as qz form does, and writes the rendered window to the PNG file. Runs on the
// offscreen platform when there is no display. Same arguments as qz form.
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "client_login.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "form_options.h"
#include "framework/logic/window_grid.h"
#include "framework/ui/frm_defined_window.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "session/application.h"

namespace {

// Messages of the window go to stderr; questions take their default.
class StderrPrompt : public quorix::IPrompt {
 public:
  void ShowError(const std::string& text, const std::string&) override { Say(text); }
  void ShowWarning(const std::string& text, const std::string&) override { Say(text); }
  void ShowInfo(const std::string& text, const std::string&) override { Say(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  quorix::PromptAnswer AskYesNoCancel(const std::string&, const std::string&) override {
    return quorix::PromptAnswer::No;
  }
  bool AskOkCancel(const std::string&, const std::string&) override { return false; }
  int ChooseOption(const std::string&, const std::vector<std::string>&, int defaultIndex,
                   const std::string&) override {
    return defaultIndex;
  }
  bool failed = false;

 private:
  void Say(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    failed = true;
  }
};

int Render(const qz::Args& args) {
  const qz::FormOptions o = qz::ReadFormOptions(args);
  const quorix::WindowDefinition* window = quorix::FindWindowDefinition(o.name);
  if (!window) throw quorix::Error("qz form: no hay una ventana " + o.name);
  StderrPrompt prompt;
  quorix::Application().SetPrompt(&prompt);
  qz::ClientSession session;
  quorix::SDCOMConnection connection("DCOMCnction");
  session.Start(connection, o.client, "form");

  quorix::TfrmDefinedWindow form(*window);
  form.IniciarSobre(connection, session.answer, o.client.user, std::to_string(o.client.company), "",
                    session.kind);
  if (prompt.failed) return 1;
  if (!o.criteria.empty()) {
    // The window's own query button, as its query would run with the criteria.
    quorix::QueryWithCriteria(form.DBQbe1(), o.criteria);
  }
  form.resize(1100, 640);
  form.show();
  QApplication::processEvents();
  const QImage image = form.grab().toImage();
  form.hide();
  if (!image.save(QString::fromStdString(o.png), "PNG"))
    throw quorix::Error("qz form: no se pudo escribir " + o.png);
  return prompt.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  qz::Args args(argv + 1, argv + argc);
  try {
    return Render(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
