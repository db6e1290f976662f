/*
 * Calls the helper libraries through exports looked up by name at run time. Both actions go
 * through HelperLibraryExport, which separates two failures: a library that cannot be loaded
 * throws, while a lacking export comes back null and the caller returns quietly. Texts are
 * converted to UTF-16 before they cross over.
 */
#include "framework/master/helper_libraries.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

#include "framework/master/connection_line.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/suite_library.h"
#include "platform/utf.h"

namespace quorix {

namespace {}  // namespace

// One shared, changeable set of names; it is read at each call, so a new name counts from the next
// call on.
HelperLibraryNames& HelperLibraries() {
  static HelperLibraryNames names;
  return names;
}

void* HelperLibraryExport(const std::string& library, const std::string& symbol,
                          const char* missingMessage) {
  if (!SuiteLibraryLoaded(library)) throw Error(missingMessage);
  return SuiteLibrarySymbol(library, symbol);
}

void MostrarErrorEnLibreria(uintptr_t windowHandle, const std::string& formTitle,
                            const std::exception* e) {
  if (e && dynamic_cast<const std::bad_alloc*>(e)) throw std::bad_alloc();
  auto show = reinterpret_cast<PGnMostrarErrorFn>(
      HelperLibraryExport(HelperLibraries().error, "PGnMostrarError", kErrorLibraryMissing));
  if (!show) return;
  // The converted texts stay in local variables because the library receives bare pointers into
  // them, which must hold until show returns.
  const std::u16string title = Utf8ToUtf16(formTitle);
  const std::u16string kind(1, static_cast<char16_t>(ExceptionKind(e)));
  std::u16string message, details;
  if (e) {
    message = Utf8ToUtf16(FailureText(*e));
    // Only an Error carries a statement; for other exceptions the details are an empty text, not
    // null.
    if (const auto* error = dynamic_cast<const Error*>(e))
      details = Utf8ToUtf16(error->Statement());
  }
  const QOpErrorException passed{message.c_str(), details.c_str()};
  show(windowHandle, title.c_str(), kind.c_str(), e ? &passed : nullptr, 0);
}

void GenerarCorreo(uintptr_t applicationHandle, SDCOMConnection& connection,
                   const std::string& programName, const std::string& commandText,
                   const std::vector<ParamValue>& params, const std::string& sessionPassword,
                   const std::string& userCode) {
  auto mail = reinterpret_cast<FGenerarCorreoFn>(
      HelperLibraryExport(HelperLibraries().mail, "FGenerarCorreo", kMailLibraryMissing));
  if (!mail) return;
  // SetMailParams is optional: without it the mail still goes out, but the values are not handed
  // over.
  if (auto set = reinterpret_cast<SetMailParamsFn>(
          HelperLibraryExport(HelperLibraries().mail, "SetMailParams", kMailLibraryMissing)))
    set(&params);
  const std::u16string program = Utf8ToUtf16(programName), command = Utf8ToUtf16(commandText),
                       password = Utf8ToUtf16(sessionPassword), user = Utf8ToUtf16(userCode);
  mail(applicationHandle, &connection, program.c_str(), command.c_str(), password.c_str(),
       user.c_str());
}

}  // namespace quorix
