/*
 * Loads the plug-in with dlopen and plays the user for it, so that a test can call entry points
 * that block on modal windows. The constructor starts a zero-interval timer whose ticks run Answer
 * inside the modal event loop; Answer records what the window shows and closes it, which lets the
 * blocked call return. Tests then read the recorded messages and windows, and Forget clears them
 * between calls. The timer needs the event loop of a Qt application on the same thread.
 */
#include "plugin_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <cstdio>
#include <stdexcept>

#include "platform/bstr.h"
#include "platform/command_line.h"
#include "platform/utf.h"

namespace quorix::testing_support {

std::filesystem::path PluginPath() {
  return std::filesystem::path(QUORIX_BINARY_DIR) / "lib" / "libQZelmi.so";
}

int RunWithTheMenusCommandLine(int argc, char** argv) {
  // The new command line puts "ONLINE" at index 4, so the second run returns here instead of
  // starting itself again. execv comes back just on failure, so what follows it is the error path.
  if (ParamStr(4) == "ONLINE") return 0;
  std::vector<std::string> line{argv[0],  "QZelmi", "BRIDGE", "localhost",
                                "ONLINE", "DEMO",   "menu",   "1D"};
  for (int i = 1; i < argc; ++i) line.emplace_back(argv[i]);
  std::vector<char*> cargv;
  for (std::string& a : line) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  ::execv("/proc/self/exe", cargv.data());
  std::perror("cannot run the test again with the menu's command line");
  return 1;
}

PluginHost::PluginHost() {
  // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a later call.
  handle_ = ::dlopen(PluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error(::dlerror());
  watcher_.setInterval(0);
  QObject::connect(&watcher_, &QTimer::timeout, [this] { Answer(); });
  watcher_.start();
}

PluginHost::~PluginHost() {
  watcher_.stop();
  // The plug-in stays mapped: it may still own the Qt objects of a master form.
}

void* PluginHost::Symbol(const char* name) const { return ::dlsym(handle_, name); }

void PluginHost::Answer() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  // Tested before QDialog, because a QMessageBox is a QDialog too and would be recorded as a
  // panel.
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    messages_.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
    box->done(QMessageBox::Ok);
    return;
  }
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    // False leaves the window open, and a later tick asks again. A callback that runs an event
    // loop itself can be entered again from here.
    if (OnWindow && !OnWindow(*dialog)) return;
    SeenPanel seen;
    seen.objectName = dialog->objectName().toStdString();
    auto* companies = dialog->findChild<QComboBox*>("CBEmpresas");
    if (!companies) companies = dialog->findChild<QComboBox*>("cmbEmpresa");
    if (companies) {
      for (int i = 0; i < companies->count(); ++i) {
        seen.companies.push_back(companies->itemText(i).toStdString());
      }
      seen.selected = companies->currentIndex();
    }
    if (auto* grid = dialog->findChild<QAbstractItemView*>("DBGFrm"); grid && grid->model())
      seen.gridRows = grid->model()->rowCount();
    panels_.push_back(seen);
    dialog->done(QDialog::Accepted);
  }
}

uintptr_t PluginHost::LoadW(const std::array<std::string, 9>& args) {
  std::array<std::u16string, 9> w;
  for (size_t i = 0; i < 9; ++i) w[i] = Utf8ToUtf16(args[i]);
  auto load = Entry<decltype(&QOpLoadDllW)>("QOpLoadDllW");
  return load(w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str(), w[4].c_str(), w[5].c_str(),
              w[6].c_str(), w[7].c_str(), w[8].c_str());
}

uintptr_t PluginHost::OpenFormW(const std::string& name, const std::array<std::string, 9>& args) {
  std::array<std::u16string, 9> w;
  for (size_t i = 0; i < 9; ++i) w[i] = Utf8ToUtf16(args[i]);
  const std::u16string n = Utf8ToUtf16(name);
  auto open = Entry<decltype(&QOpOpenFormW)>("QOpOpenFormW");
  return open(n.c_str(), w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str(), w[4].c_str(),
              w[5].c_str(), w[6].c_str(), w[7].c_str(), w[8].c_str());
}

uintptr_t PluginHost::LoadBstr(const std::array<std::string, 9>& args) {
  auto alloc = Entry<decltype(&QOpSysAllocString)>("QOpSysAllocString");
  auto release = Entry<decltype(&QOpSysFreeString)>("QOpSysFreeString");
  std::array<BSTR, 9> b{};
  for (size_t i = 0; i < 9; ++i) b[i] = alloc(Utf8ToUtf16(args[i]).c_str());
  auto load = Entry<decltype(&QOpLoadDll)>("QOpLoadDll");
  const uintptr_t handle = load(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
  // The texts stay allocated until the load has returned, then go back to the library that
  // allocated them.
  for (BSTR s : b) release(s);
  return handle;
}

void PluginHost::Unload() { Entry<decltype(&QOpUnLoadDll)>("QOpUnLoadDll")(); }

void PluginHost::Forget() {
  messages_.clear();
  panels_.clear();
}

}  // namespace quorix::testing_support
