#pragma once
// WindowLanguage: a window of the session in the user's language: the language start through the
// session's connection, the translation of the window's widgets, Qt's own texts in that language,
// and the texts the window sets while it runs.

#include <string>

#include "framework/language/lng_defi.h"

class QWidget;

namespace quorix {

class SDCOMConnection;

class WindowLanguage {
 public:
  WindowLanguage();
  // Loads the user's language definition (GN_USUAR, GN_WEBSE, the translation service) through a
  // scratch dataset on the connection, translates the window with it and with the global
  // definition, when there is one, and puts Qt's own texts in the user's language. Any failure
  // leaves the window as it is.
  void Translate(QWidget& window, SDCOMConnection& connection, const std::string& user,
                 const std::string& program);
  // A text the window sets while it runs ("En Linea"), in the user's language.
  std::string Text(const std::string& original);

 private:
  TQLngDefi definition_;
};

}  // namespace quorix
