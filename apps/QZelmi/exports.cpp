// The exported entry points of libQZelmi.so. Every other symbol of the library is hidden (see
// qzelmi.map). No exception leaves an entry point: failures go to the application's standard
// exception handler.
#include <array>
#include <memory>
#include <string>

#include "framework/ui/frm_forma_maestro.h"
#include "host/plugin_load.h"
#include "platform/bstr.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/utf.h"
#include "platform/variant.h"
#include "plugin_runtime.h"
#include "qzelmi_abi.h"
#include "session/application.h"
#include "session/launch_params.h"

#define QZ_EXPORT __attribute__((visibility("default")))

namespace {

using quorix::Application;
using quorix::plugin::Runtime;

// A null argument becomes an empty string, since a string_view must not be built from a null
// pointer; other texts are read up to their terminating zero.
std::string FromWide(const char16_t* text) {
  if (text == nullptr) return {};
  return quorix::Utf16ToUtf8(std::u16string_view(text));
}

// Runs one entry point's work; no exception leaves it.
template <typename F>
auto Guarded(F work, decltype(work()) failed) {
  // The failure value has the type work() returns, so work must return something; a body with no
  // result returns a dummy 0, as in CambiarAltura.
  try {
    return work();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  } catch (...) {
    // What is not a std::exception carries no text to show, so a general error takes its place.
    Application().HandleException(quorix::Error(quorix::kUnexpectedFailure));
  }
  return failed;
}

// Both load entry points end here with their nine arguments as UTF-8, in the order received. A
// failure is reported and gives 0.
uintptr_t Load(const std::array<std::string, 9>& arguments) {
  return Guarded(
      [&]() -> uintptr_t {
        // Comes first because the services and panels handed to LoadPlugin are taken from the
        // runtime.
        Runtime().Prepare();
        return quorix::LoadPlugin(Application(), arguments, Runtime().Services(),
                                  Runtime().Panels());
      },
      uintptr_t{0});
}

const std::u16string& Constant(const char* text) {
  // One constant copy per text for the life of the library.
  static std::array<std::u16string, 3> copies{
      quorix::Utf8ToUtf16(quorix::ServerIdentity::kBridgeGuid),
      quorix::Utf8ToUtf16(quorix::ServerIdentity::kBridgeName),
      quorix::Utf8ToUtf16(quorix::ServerIdentity::kBridgePublicToken)};
  // Compares addresses, not characters, so callers must pass the ServerIdentity constant itself;
  // any other pointer falls through to the third copy.
  if (text == quorix::ServerIdentity::kBridgeGuid) return copies[0];
  if (text == quorix::ServerIdentity::kBridgeName) return copies[1];
  return copies[2];
}

// Each call makes a new BSTR that passes to the caller, who must free it. Null means memory ran
// out.
BSTR FreshCopy(const char* text) {
  try {
    return quorix::Bstr::FromUtf8(text).Release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

extern "C" {

QZ_EXPORT uintptr_t QOpLoadDll(BSTR a1, BSTR a2, BSTR a3, BSTR a4, BSTR a5, BSTR a6, BSTR a7,
                               BSTR a8, BSTR a9) {
  using quorix::BstrToUtf8;
  return Load({BstrToUtf8(a1), BstrToUtf8(a2), BstrToUtf8(a3), BstrToUtf8(a4), BstrToUtf8(a5),
               BstrToUtf8(a6), BstrToUtf8(a7), BstrToUtf8(a8), BstrToUtf8(a9)});
}

QZ_EXPORT uintptr_t QOpLoadDllW(const char16_t* a1, const char16_t* a2, const char16_t* a3,
                                const char16_t* a4, const char16_t* a5, const char16_t* a6,
                                const char16_t* a7, const char16_t* a8, const char16_t* a9) {
  return Load({FromWide(a1), FromWide(a2), FromWide(a3), FromWide(a4), FromWide(a5), FromWide(a6),
               FromWide(a7), FromWide(a8), FromWide(a9)});
}

// Has its own try block because there is no result to hand to Guarded. The plug-in is unloaded
// first, so that the runtime is asked for release only after that.
QZ_EXPORT void QOpUnLoadDll(void) {
  try {
    quorix::UnloadPlugin();
    Runtime().ReleaseIfUnused();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
}

QZ_EXPORT void* PFormCreate(uintptr_t hostWindow) {
  return Guarded(
      [hostWindow]() -> void* {
        Runtime().Prepare();
        // Set before the form is created, so the host's window is already known while the form is
        // built.
        Application().SetMainWindowHandle(hostWindow);
        return Runtime().CreateMasterForm();
      },
      static_cast<void*>(nullptr));
}

// These three give the caller a copy of its own, unlike the W variants below, which lend a
// pointer.
QZ_EXPORT BSTR getServerGuidNet(void) { return FreshCopy(quorix::ServerIdentity::kBridgeGuid); }
QZ_EXPORT BSTR getServerNameNet(void) { return FreshCopy(quorix::ServerIdentity::kBridgeName); }
QZ_EXPORT BSTR getServerPublicT(void) {
  return FreshCopy(quorix::ServerIdentity::kBridgePublicToken);
}

// The pointer refers to a static string of the library: it stays valid while the library is loaded
// and must not be freed. A null `value` is ignored.
QZ_EXPORT void getServerGuidNetW(const char16_t** value) {
  if (value) *value = Constant(quorix::ServerIdentity::kBridgeGuid).c_str();
}
QZ_EXPORT void getServerNameNetW(const char16_t** value) {
  if (value) *value = Constant(quorix::ServerIdentity::kBridgeName).c_str();
}
QZ_EXPORT void getServerPublicTW(const char16_t** value) {
  if (value) *value = Constant(quorix::ServerIdentity::kBridgePublicToken).c_str();
}

// The window's name comes first, then the same count of nine arguments as in loading; 0 means the
// failure was reported.
QZ_EXPORT uintptr_t QOpOpenFormW(const char16_t* name, const char16_t* a1, const char16_t* a2,
                                 const char16_t* a3, const char16_t* a4, const char16_t* a5,
                                 const char16_t* a6, const char16_t* a7, const char16_t* a8,
                                 const char16_t* a9) {
  return Guarded(
      [&]() -> uintptr_t {
        Runtime().Prepare();
        return quorix::OpenMaintenanceWindow(
            Application(), Runtime().Windows(), FromWide(name),
            {FromWide(a1), FromWide(a2), FromWide(a3), FromWide(a4), FromWide(a5), FromWide(a6),
             FromWide(a7), FromWide(a8), FromWide(a9)},
            Runtime().Services());
      },
      uintptr_t{0});
}

// The size is ignored; the export only accepts the call.
QZ_EXPORT void CambiarTamano(int, int) {}

QZ_EXPORT void CambiarAltura(int height) {
  Guarded(
      [height] {
        // Without a master form the call does nothing; it does not prepare the runtime or create a
        // form.
        if (quorix::TfrmFormaMaestro* form = Runtime().MasterForm()) form->CambiarAltura(height);
        return 0;
      },
      0);
}

QZ_EXPORT void CambiarTamanoW(const char16_t* width, const char16_t* height) {
  try {
    // Both texts are converted even though the size is then ignored, so one that StrToInt refuses
    // is still reported.
    CambiarTamano(quorix::StrToInt(FromWide(width)), quorix::StrToInt(FromWide(height)));
  } catch (const std::exception& e) {
    // Nothing earlier on this path prepared the runtime, so that is done before the error is
    // handed to the application.
    Runtime().Prepare();
    Application().HandleException(e);
  }
}

}  // extern "C"
