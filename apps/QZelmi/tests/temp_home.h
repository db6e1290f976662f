#pragma once
// A fresh QUORIX_HOME for one test, removed afterwards, with a look at everything written there.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quorix::testing_support {

class TempHome {
 public:
  TempHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorix-home-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
    ::setenv("QUORIX_HOME", path_.c_str(), 1);
  }
  ~TempHome() {
    ::unsetenv("QUORIX_HOME");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

  // Whether any file under the folder holds `text`.
  bool AnyFileHolds(const std::string& text) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      if (content.str().find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quorix::testing_support
