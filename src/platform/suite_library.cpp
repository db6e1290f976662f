/*
 * Resolves exports of the helper libraries at run time. Both public functions go through Handle,
 * whose map, guarded by a mutex, keeps one dlopen result for each name. On a first request Open
 * tries the folder of this shared object, then the bare file name, which leaves the search to the
 * dynamic loader.
 */
#include "platform/suite_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace quorix {

namespace {

std::filesystem::path OwnDirectory() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&SuiteLibrarySymbol), &info) == 0 || !info.dli_fname)
    return {};
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

void* Open(const std::string& name) {
  const std::string file = "lib" + name + ".so";
  const std::filesystem::path dir = OwnDirectory();
  if (!dir.empty())
    if (void* h = ::dlopen((dir / file).c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
  return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// The handle of the library, loaded on first use; nullptr when it cannot be loaded.
void* Handle(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, void*> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = loaded.find(name);
  // A failed load is stored too, as nullptr, so a missing library is not looked for again.
  if (it == loaded.end()) it = loaded.emplace(name, Open(name)).first;
  return it->second;
}

}  // namespace

void* SuiteLibrarySymbol(const std::string& name, const std::string& symbol) {
  void* handle = Handle(name);
  return handle ? ::dlsym(handle, symbol.c_str()) : nullptr;
}

bool SuiteLibraryLoaded(const std::string& name) { return Handle(name) != nullptr; }

}  // namespace quorix
