// The exported entry point of libQOpCorreo.so.

#include "qopcorreo.h"

#include <QApplication>

#include "components/mail/rows_mail_controller.h"
#include "data/dcom_connection.h"
#include "frm_correo.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "widgets/ui/qt_prompt.h"

namespace {

// A null pointer becomes an empty string, so callers may leave out any of the texts.
std::string Utf8(const char16_t* text) {
  return text ? QString::fromUtf16(text).toStdString() : std::string();
}

// The values SetMailParams handed over for the next mail.
std::vector<quorix::ParamValue>& MailParams() {
  // Built on first use and kept for the life of the process, so the values wait here between the
  // two exported calls.
  static std::vector<quorix::ParamValue> params;
  return params;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int FGenerarCorreo(uintptr_t, void* connection,
                                                                     const char16_t* programName,
                                                                     const char16_t* commandText,
                                                                     const char16_t*,
                                                                     const char16_t* userCode) {
  // Taken before the checks below, so even a call that ends in -1 uses the values up and the next
  // mail cannot run with them.
  const std::vector<quorix::ParamValue> params = std::move(MailParams());
  MailParams().clear();
  if (!connection || !QApplication::instance()) return -1;
  quorix::QtPrompt prompt;
  try {
    quorix::RowsMailController controller(*static_cast<quorix::SDCOMConnection*>(connection),
                                          prompt);
    controller.Load(Utf8(programName), Utf8(commandText), Utf8(userCode), params);
    quorix::FrmCorreo window(controller, prompt, QApplication::activeWindow());
    // exec() blocks until the window closes. The controller and the prompt are declared before the
    // window, which holds references to both, so they are destroyed after it.
    return window.exec() == QDialog::Accepted ? 0 : 1;
  } catch (const std::exception& e) {
    quorix::ShowFailure(prompt, e, "Correo Electrónico");
  }
  // Reached only from the catch, once the reason was shown.
  return -1;
}

// Each call replaces the whole list, so the last one before FGenerarCorreo counts.
extern "C" __attribute__((visibility("default"))) void SetMailParams(const void* params) {
  MailParams() = params ? *static_cast<const std::vector<quorix::ParamValue>*>(params)
                        : std::vector<quorix::ParamValue>();
}
