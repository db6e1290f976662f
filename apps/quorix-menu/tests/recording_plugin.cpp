// A plug-in for the menu's tests: its load and open entry points write which was called, what
// it was given, and the host
// command line it runs in, to the file named by QZ_TEST_RECORD (the password only as whether it
// equals QZ_TEST_EXPECTED_PASSWORD), together with the hand-offs it finds.
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/bstr.h"
#include "platform/command_line.h"
#include "platform/registry.h"
#include "platform/utf.h"
#include "qopparams.h"

namespace {

std::string Text(const char16_t* s) { return s ? quorix::Utf16ToUtf8(s) : std::string(); }

void Record(const char* entry, const char16_t* a1, const char16_t* a2, const char16_t* a3,
            const char16_t* a4, const char16_t* a5, const char16_t* a6, const char16_t* a7,
            const char16_t* a8, const char16_t* a9) {
  std::ofstream out(std::getenv("QZ_TEST_RECORD"));
  out << "entry=" << entry << "\n";
  const char* expected = std::getenv("QZ_TEST_EXPECTED_PASSWORD");
  out << "args=" << Text(a1) << "|" << Text(a2) << "|" << Text(a3) << "|" << Text(a4) << "|"
      << Text(a5) << "|" << (expected && Text(a6) == expected ? "password-ok" : "password-bad")
      << "|" << Text(a7) << "|" << Text(a8) << "|" << Text(a9).substr(0, 6) << "\n";
  out << "param4=" << quorix::ParamStr(4) << "\nparam7=" << quorix::ParamStr(7) << "\n";
  out << "env-password=" << (std::getenv("QZ_PASSWORD") ? "set" : "unset") << "\n";
  const quorix::Bstr handOff(GetParams());
  out << "handoff=" << (handOff.ToUtf8().empty() ? "empty" : "set") << "\n";
  quorix::Registry registry;
  registry.OpenKey("\\CoSymUndoAsq", false);
  out << "cusverq=" << (registry.ReadString("CusVerQ").empty() ? "empty" : "set") << "\n";
  registry.CloseKey();
  if (registry.OpenKey("\\SOFTWARE\\QUORIX\\QZelmi", false)) {
    out << "handle=" << registry.ReadInteger("HANDLE") << "\n";
  }
}

// A window handle, unless the test asks for a program that opens none.
uintptr_t WindowHandle() { return std::getenv("QZ_TEST_NO_WINDOW") ? 0 : 1; }

}  // namespace

extern "C" __attribute__((visibility("default"))) uintptr_t QOpLoadDllW(
    const char16_t* a1, const char16_t* a2, const char16_t* a3, const char16_t* a4,
    const char16_t* a5, const char16_t* a6, const char16_t* a7, const char16_t* a8,
    const char16_t* a9) {
  Record("QOpLoadDllW", a1, a2, a3, a4, a5, a6, a7, a8, a9);
  return WindowHandle();
}

extern "C" __attribute__((visibility("default"))) uintptr_t QOpOpenFormW(
    const char16_t* name, const char16_t* a1, const char16_t* a2, const char16_t* a3,
    const char16_t* a4, const char16_t* a5, const char16_t* a6, const char16_t* a7,
    const char16_t* a8, const char16_t* a9) {
  Record(("QOpOpenFormW " + Text(name)).c_str(), a1, a2, a3, a4, a5, a6, a7, a8, a9);
  return WindowHandle();
}

extern "C" __attribute__((visibility("default"))) void QOpUnLoadDll() {}
