/*
 * Turns file requests into Qt dialogs and their answers into optional paths, with an empty
 * optional for a cancel. Opening and saving share Run and differ only in the accept mode passed to
 * it; choosing a folder uses Qt's ready-made directory dialog instead. Both ways check for an
 * unattended run before any dialog is created.
 */
#include "widgets/ui/qt_file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "widgets/ui/unattended.h"

namespace quorix {
namespace {

// Builds Qt's filter syntax, with entries joined by two semicolons: a description "Text" with the
// pattern "*.txt" becomes "Text (*.txt)".
QString Filters(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& f : filters) {
    parts << QString::fromStdString(f.description + " (" + f.pattern + ")");
  }
  return parts.join(";;");
}

std::optional<std::filesystem::path> Run(QFileDialog::AcceptMode mode, const FileRequest& r) {
  if (Unattended()) {
    ReportUnattended(r.title, "cancelled (unattended)");
    return std::nullopt;
  }
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(r.title),
                     QString::fromStdString(r.folder.string()), Filters(r.filters));
  dialog.setObjectName("QuorixFileDialog");
  dialog.setAcceptMode(mode);
  // Opening accepts only a file that exists, while saving must also accept a name that does not
  // exist yet.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // Qt appends this suffix only when the name has no extension of its own.
  if (!r.defaultExtension.empty())
    dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
  if (!r.fileName.empty()) dialog.selectFile(QString::fromStdString(r.fileName));
  // Overwriting is the caller's question, asked in the system's own words.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The check for an empty selection keeps front() below from being called on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialog::OpenFile(const FileRequest& request) {
  return Run(QFileDialog::AcceptOpen, request);
}

std::optional<std::filesystem::path> QtFileDialog::SaveFile(const FileRequest& request) {
  return Run(QFileDialog::AcceptSave, request);
}

std::optional<std::filesystem::path> QtFileDialog::ChooseFolder(
    const std::string& title, const std::filesystem::path& start) {
  if (Unattended()) {
    ReportUnattended(title, "cancelled (unattended)");
    return std::nullopt;
  }
  const QString folder =
      QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromStdString(title),
                                        QString::fromStdString(start.string()));
  // Qt returns an empty string when the user cancels the folder dialog.
  if (folder.isEmpty()) return std::nullopt;
  return std::filesystem::path(folder.toStdString());
}

}  // namespace quorix
