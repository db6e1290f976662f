#pragma once
// Administration of the site's companies for `qz company`: the rows of GN_EMPRE that users get
// rights on and that the panel and the windows offer in the company box.

#include <string>
#include <vector>

#include "server/database.h"

namespace quorix {

struct CompanyRow {
  int code = 0;
  std::string name;
};

// Adds company `code` (1 to 32767) named `name` (1 to 80 characters). Throws Error when the code
// or the name do not read or the company exists, DatabaseError when the database refuses.
void AddCompany(Database& db, int code, const std::string& name);
// Gives an existing company a new name. Throws Error when there is no such company or the name
// does not read.
void RenameCompany(Database& db, int code, const std::string& name);
// Every company by code.
std::vector<CompanyRow> ListCompanies(Database& db);

}  // namespace quorix
