/*
 * Translates a window with one language definition, which later serves the texts set at run time.
 */
#include "framework/ui/window_language.h"

#include <exception>

#include "data/s_client_dataset.h"
#include "framework/ancestor/language_init.h"
#include "framework/ui/qt_lng_container.h"
#include "widgets/ui/qt_language.h"

namespace quorix {

WindowLanguage::WindowLanguage() : definition_("QLngDefiVentana") {}

void WindowLanguage::Translate(QWidget& window, SDCOMConnection& connection,
                               const std::string& user, const std::string& program) {
  // InicLanguage has to come before Traducir, because both work on definition_ and its result also
  // selects Qt's language. An exception skips the remaining steps and never reaches the caller, so
  // a window can open without its translation.
  try {
    SClientDataSet scratch("QryTemporal");
    scratch.SetRemoteServer(&connection);
    scratch.ProviderName = "DtsPTemporal";
    UseQtLanguage(LanguageIsoCode(InicLanguage(&scratch, user, program, {&definition_})));
    QtLngContainer container(&window);
    Traducir(container, {&definition_});
  } catch (const std::exception&) {
    // the window stays in its design language
  }
}

// Uses the definition that Translate worked with, so Translate should be called first.
std::string WindowLanguage::Text(const std::string& original) {
  return TranslatedText(original, {&definition_});
}

}  // namespace quorix
