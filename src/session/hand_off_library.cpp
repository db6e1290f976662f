/*
 * Loads a shared library at run time and passes one text through it in either direction. Both text
 * functions go through Functions(), which looks up the two entry points on first use and keeps the
 * result for the process. Taking needs both pointers and giving needs only the setter, so each
 * checks for null before it calls.
 */
#include "session/hand_off_library.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/bstr.h"
#include "platform/error.h"

namespace quorix {
namespace {

constexpr const char* kLibrary = "libQOpParams.so";

using GetParamsFn = char16_t* (*)();
using SetParamsFn = void (*)(const char16_t*);

struct HandOffFunctions {
  GetParamsFn get = nullptr;
  SetParamsFn set = nullptr;
};

void* OpenLibrary() {
  const std::filesystem::path dir = PluginDirectory();
  if (!dir.empty()) {
    const std::filesystem::path beside = dir / kLibrary;
    // The copy beside the plug-in wins; when it does not load, the bare name below leaves the
    // search to the dynamic loader.
    if (void* h = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
  }
  return ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
}

// Resolved once per process, as the library stays loaded.
const HandOffFunctions& Functions() {
  static HandOffFunctions functions;
  static std::once_flag once;
  // A failure is remembered too: if the first load fails, both pointers stay null and no later
  // call tries again.
  std::call_once(once, [] {
    if (void* h = OpenLibrary()) {
      functions.get = reinterpret_cast<GetParamsFn>(::dlsym(h, "GetParams"));
      functions.set = reinterpret_cast<SetParamsFn>(::dlsym(h, "SetParams"));
    }
  });
  return functions;
}

}  // namespace

std::filesystem::path PluginDirectory() {
  Dl_info info{};
  // The function passes its own address, so dladdr names the object that contains this code rather
  // than the host program.
  if (::dladdr(reinterpret_cast<void*>(&PluginDirectory), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

std::string TakeHandOffText() {
  const HandOffFunctions& f = Functions();
  if (!f.get || !f.set) return {};
  // The read must come before the write, since setting the empty text first would lose the text to
  // be returned.
  const Bstr text(f.get());
  const Bstr empty = Bstr::FromUtf8("");
  f.set(empty.Get());
  return text.ToUtf8();
}

void GiveHandOffText(const std::string& text) {
  const HandOffFunctions& f = Functions();
  if (!f.set) throw Error(std::string("The hand-off library ") + kLibrary + " could not be loaded");
  const Bstr value = Bstr::FromUtf8(text);
  f.set(value.Get());
}

}  // namespace quorix
