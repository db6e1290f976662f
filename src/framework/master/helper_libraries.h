#pragma once
// The suite's helper libraries the master form loads by name on first use and keeps loaded: the
// error window (QOpError), the e-mail of the main statement's rows (QOpCorreo) and the report
// manager (QOpManRepo). An export the
// library lacks makes the action do nothing.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "data/params.h"

namespace quorix {

class SDCOMConnection;

// What the error window receives of an exception: the message a person reads (FailureText) and
// the details (the statement involved, when there is one). Texts are null-terminated UTF-16.
struct QOpErrorException {
  const char16_t* message;
  const char16_t* details;
};

// PGnMostrarError(window handle, form title, kind letter, the exception, 0).
using PGnMostrarErrorFn = void (*)(uintptr_t windowHandle, const char16_t* formTitle,
                                   const char16_t* kind, const QOpErrorException* exception,
                                   int reserved);
// FGenerarCorreo(application window, connection, program, command text, password, user code).
using FGenerarCorreoFn = int (*)(uintptr_t applicationHandle, void* connection,
                                 const char16_t* programName, const char16_t* commandText,
                                 const char16_t* sessionPassword, const char16_t* userCode);
// SetMailParams(the command text's values, a std::vector<ParamValue>), before FGenerarCorreo.
using SetMailParamsFn = void (*)(const void* params);

inline constexpr const char* kErrorLibraryMissing =
    "No se ha sido posible cargar la librería de Errores: QOpError.dll.";
inline constexpr const char* kMailLibraryMissing =
    "No se ha sido posible cargar la librería de Correos: QOpCorreo.dll.";

// The names the libraries are loaded by (lib<name>.so beside the plug-in, then on the library
// path); tests point them elsewhere.
struct HelperLibraryNames {
  std::string error = "QOpError";
  std::string mail = "QOpCorreo";
  std::string reports = "QOpManRepo";
};
HelperLibraryNames& HelperLibraries();

// The export `symbol` of the helper library `library`, nullptr when the library has none.
// Throws Error(missingMessage) when the library cannot be loaded.
void* HelperLibraryExport(const std::string& library, const std::string& symbol,
                          const char* missingMessage);

// AppException: shows the exception through the error library's PGnMostrarError with its kind
// letter ("G" for `e` null). Out of memory is raised again as it is. Throws
// Error(kErrorLibraryMissing) when the library cannot be loaded.
void MostrarErrorEnLibreria(uintptr_t windowHandle, const std::string& formTitle,
                            const std::exception* e);

// The e-mail of the main statement's rows through FGenerarCorreo, the statement's markers bound by
// `params` (handed over first through SetMailParams); nothing when the library has no
// FGenerarCorreo. Throws Error(kMailLibraryMissing) when the library cannot be loaded.
void GenerarCorreo(uintptr_t applicationHandle, SDCOMConnection& connection,
                   const std::string& programName, const std::string& commandText,
                   const std::vector<ParamValue>& params, const std::string& sessionPassword,
                   const std::string& userCode);

}  // namespace quorix
