#include "framework/word/word_merge_paths.h"

#include <cstdio>
#include <system_error>

#include "platform/error.h"
#include "platform/paths.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

std::string TwoDigits(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

// The path with every link resolved as far as the path exists; an empty path when it cannot be
// resolved at all.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  if (ec) return {};
  return resolved;
}

}  // namespace

fs::path MergeFolder() { return DesktopDir() / kCarpetaCombinacionWord; }

fs::path EnsureMergeFolder() {
  const fs::path folder = MergeFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder))
    throw Error("No se pudo crear la carpeta \"" + folder.string() + "\": " + ec.message());
  return folder;
}

std::string ProposedDataFileName(int number, const std::string& formName) {
  return "CW_Data" + TwoDigits(number) + "_" + formName + ".txt";
}

std::string ProposedTemplateFileName(int number, const std::string& formName) {
  return "CW_Plan" + TwoDigits(number) + "_" + formName + ".docx";
}

bool LiesInside(const fs::path& file, const fs::path& folder) {
  if (file.empty() || folder.empty()) return false;
  const fs::path f = Resolved(file);
  const fs::path d = Resolved(folder);
  if (f.empty() || d.empty()) return false;
  // Component by component: "/a/bc" is not inside "/a/b", and the folder itself is no file in it.
  auto fi = f.begin();
  for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
    if (di->empty()) continue;  // a trailing separator
    if (fi == f.end() || *fi != *di) return false;
  }
  return fi != f.end();
}

void RequireInsideMergeFolder(const fs::path& file, const fs::path& folder) {
  if (!LiesInside(file, folder))
    throw Error("El archivo \"" + file.string() +
                "\" no está dentro de la carpeta de combinación con Word \"" + folder.string() +
                "\"; no se modifica ni se elimina.");
}

}  // namespace quorix
