/*
 * Translates a window in two steps: the user's language definition is loaded through a temporary
 * dataset, then applied to the window's widgets. The dataset, the definition and the container are
 * locals and last only for the call.
 */
#include "framework/ui/window_language.h"

#include <exception>

#include "data/s_client_dataset.h"
#include "framework/ancestor/language_init.h"
#include "framework/language/lng_defi.h"
#include "framework/ui/qt_lng_container.h"

namespace quorix {

void TranslateWindow(QWidget& window, SDCOMConnection& connection, const std::string& user,
                     const std::string& program) {
  try {
    SClientDataSet scratch("QryTemporal");
    scratch.SetRemoteServer(&connection);
    scratch.ProviderName = "DtsPTemporal";
    TQLngDefi definition("QLngDefiVentana");
    InicLanguage(&scratch, user, program, {&definition});
    // Reached only when the definition has loaded; an exception before this point leaves the
    // widgets untouched.
    QtLngContainer container(&window);
    Traducir(container, {&definition});
  } catch (const std::exception&) {
    // the window stays in its design language
  }
}

}  // namespace quorix
