#pragma once
// Translating a window of the session into the user's language: the language start through the
// session's connection, then the translation of the window's widgets.

#include <string>

class QWidget;

namespace quorix {

class SDCOMConnection;

// Loads the user's language definition (GN_USUAR, GN_WEBSE, the translation service) through a
// scratch dataset on the connection and translates the window with it and with the global
// definition, when there is one. Any failure leaves the window as it is.
void TranslateWindow(QWidget& window, SDCOMConnection& connection, const std::string& user,
                     const std::string& program);

}  // namespace quorix
