/*
 * Swaps Qt's translator: the old catalogue is removed first, and the new one is installed only
 * once it has loaded.
 */
#include "widgets/ui/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace quorix {

bool UseQtLanguage(const std::string& language) {
  // One catalogue at a time, owned by the application: it goes with it.
  static QPointer<QTranslator> loaded;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  // Null again once an application has been destroyed with its catalogue, so a later application
  // does not delete it twice.
  if (loaded) {
    QCoreApplication::removeTranslator(loaded);
    delete loaded.data();
  }
  if (language == "en") return true;
  auto* catalogue = new QTranslator(app);
  // "es" looks for qtbase_es; on failure the earlier catalogue is already gone.
  if (!catalogue->load(QString::fromStdString("qtbase_" + language),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete catalogue;
    return false;
  }
  QCoreApplication::installTranslator(catalogue);
  loaded = catalogue;
  return true;
}

}  // namespace quorix
