/*
 * Builds a temporary home folder with a migrated and seeded database, points the process at it
 * through QUORIX_HOME, and removes both on destruction. The environment is shared by the whole
 * process, so two live instances would redirect each other. The settings file is written last and
 * can be rewritten later by the test.
 */
#include "testing/session_home.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "server/database.h"
#include "server/migrations.h"
#include "server/secrets.h"
#include "server/user_admin.h"

namespace quorix::testing_support {

SessionHome::SessionHome() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorix-home-XXXXXX").string();
  // mkdtemp replaces the X characters inside the buffer itself, so it needs a writable string, and
  // it creates the folder under a unique name.
  path_ = ::mkdtemp(tmpl.data());
  ::setenv("QUORIX_HOME", path_.c_str(), 1);
  ::unsetenv("QUORIX_DB");
  ::unsetenv("QUORIX_SERVER_SETTINGS");
  std::unique_ptr<quorix::Database> db = OpenDatabase(Database().string());
  Migrate(*db);
  db->Execute(
      "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES "
      "(1, 'ANDES', 'Andes Servicios S.A.', 900100, 57, 'S'), "
      "(2, 'PAC', 'Pacífico Logística', 900200, 57, 'N'), "
      "(3, 'SUR', 'Sur Comercial', 900300, 57, 'N')");
  AddUser(*db, "ANA", "Ana Gómez", kPassword, HashCost::Minimal);
  AddUser(*db, "SINEMP", "Sin Empresas", kPassword, HashCost::Minimal);
  GrantCompany(*db, "ANA", 1, "C", "SSSSSNNNN");
  GrantCompany(*db, "ANA", 2, "D", "SSSSSSSSS");
  ServerSettings(false);
}

SessionHome::~SessionHome() {
  ::unsetenv("QUORIX_HOME");
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void SessionHome::ServerSettings(bool requireHandOff) {
  std::ofstream out(path_ / "appserver.ini");
  out << "[server]\nfailed_login_delay_ms = 0\nfailed_login_max_delay_ms = 0\n"
      << "require_hand_off = " << (requireHandOff ? "yes" : "no") << "\n";
}

bool SessionHome::AnyFileHolds(const std::string& text) const {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    if (!entry.is_regular_file()) continue;
    // Each file is read whole and as raw bytes, so text is also found inside the database file or
    // across line ends.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    if (content.str().find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace quorix::testing_support
