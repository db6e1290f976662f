/*
 * Lists the loaded shared objects by walking the dynamic linker's table: dl_iterate_phdr calls
 * Collect once per object, and Collect appends to the vector passed through the untyped data
 * pointer.
 */
#include "framework/ancestor/linked_libraries.h"

#include <link.h>

#include <filesystem>

namespace quorix {

namespace {

int Collect(dl_phdr_info* info, size_t, void* data) {
  auto* out = static_cast<std::vector<LinkedLibrary>*>(data);
  const std::string path = info->dlpi_name ? info->dlpi_name : "";
  // The main program is reported with an empty name. Returning 0 continues the walk; another value
  // would end it.
  if (path.empty() || path.find("linux-vdso") != std::string::npos) return 0;
  std::error_code ec;
  // Follows symbolic links: "libz.so.1" may resolve to "libz.so.1.2.13", giving version 1.2.13
  // instead of 1. On failure the unresolved path is used.
  const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  const std::string file = (ec ? std::filesystem::path(path) : resolved).filename().string();
  out->push_back({std::filesystem::path(path).filename().string(), path, LibraryVersion(file)});
  return 0;
}

}  // namespace

std::string LibraryVersion(const std::string& fileName) {
  const size_t so = fileName.rfind(".so.");
  return so == std::string::npos ? std::string() : fileName.substr(so + 4);
}

std::vector<LinkedLibrary> LoadedLibraries() {
  std::vector<LinkedLibrary> out;
  dl_iterate_phdr(&Collect, &out);
  return out;
}

}  // namespace quorix
