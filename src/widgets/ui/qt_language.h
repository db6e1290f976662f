#pragma once
// Qt's own texts in the session's language: the standard buttons of message boxes and dialogs
// ("Aceptar", "Cancelar", "Sí"), the file, colour, print and print preview dialogs. They come from
// Qt's translation catalogues (Debian's qt6-translations-l10n), not from the language definitions.

#include <string>

namespace quorix {

// Loads Qt's catalogue for `language` (an ISO 639 code: "es", "en") from Qt's translations folder
// into the Qt application, in place of the one loaded before; "en" needs none, Qt's texts being
// English. False when the catalogue cannot be loaded: Qt's texts stay English. Needs the Qt
// application.
bool UseQtLanguage(const std::string& language);

}  // namespace quorix
