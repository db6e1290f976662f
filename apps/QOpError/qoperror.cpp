// The exported entry point of libQOpError.so.

#include "qoperror.h"

#include <QApplication>
#include <QWidget>

#include "frm_error.h"

namespace {

// Null gives an empty QString, which lets the export pass its arguments on unchecked.
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void PGnMostrarError(
    uintptr_t windowHandle, const char16_t* formTitle, const char16_t* kind,
    const quorix::QOpErrorException* exception, int) {
  // A widget cannot exist without a QApplication, so the call returns without showing anything.
  if (!QApplication::instance()) return;
  // find() returns null for an id that is no widget of this process; the active window then takes
  // its place, or no parent at all.
  QWidget* parent = windowHandle ? QWidget::find(static_cast<WId>(windowHandle)) : nullptr;
  if (!parent) parent = QApplication::activeWindow();
  quorix::FrmError window(Text(formTitle), Text(kind),
                          exception ? Text(exception->message) : QString(),
                          exception ? Text(exception->details) : QString(), parent);
  window.exec();
}
