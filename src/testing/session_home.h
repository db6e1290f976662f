#pragma once
// A fresh QUORIX_HOME for one test with a seeded local database (demo.sqlite): three companies,
// the user ANA (companies 1 and 2) and the user SINEMP (no company), the server's settings file,
// and a look at every file written under the folder.

#include <filesystem>
#include <string>

namespace quorix::testing_support {

class SessionHome {
 public:
  static constexpr const char* kPassword = "Clave-Secreta-7731";

  SessionHome();
  ~SessionHome();
  SessionHome(const SessionHome&) = delete;
  SessionHome& operator=(const SessionHome&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Database() const { return path_ / "demo.sqlite"; }
  // Rewrites the server's settings: failed logins are not slowed down; `requireHandOff` makes
  // every login answer code 2.
  void ServerSettings(bool requireHandOff);
  // Whether any file under the folder holds `text`.
  bool AnyFileHolds(const std::string& text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace quorix::testing_support
