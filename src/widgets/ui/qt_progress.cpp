/*
 * Begin creates a fresh progress dialog, Step updates it and reports whether to go on, and End
 * destroys it.
 */
#include "widgets/ui/qt_progress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

namespace quorix {

QtProgress::QtProgress() = default;
QtProgress::~QtProgress() = default;

void QtProgress::Begin(const std::string& caption, const std::string& text, int total) {
  // A total of zero or less gives the range 0 to 0, which Qt shows as a busy indicator.
  dialog_ = std::make_unique<QProgressDialog>(QString::fromStdString(text), "Cancelar", 0,
                                              total > 0 ? total : 0, QApplication::activeWindow());
  dialog_->setObjectName("QuorixProgress");
  dialog_->setWindowTitle(QString::fromStdString(caption));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  dialog_->setValue(0);
}

bool QtProgress::Step(int done) {
  // Without a dialog, before Begin or after End, nothing can be cancelled, so the work goes on.
  if (!dialog_) return true;
  if (dialog_->maximum() > 0) dialog_->setValue(done);
  // A click on the cancel button is only delivered while events are processed, so this must come
  // before wasCanceled.
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
}

void QtProgress::End() { dialog_.reset(); }

}  // namespace quorix
