#pragma once
// Administration of users for `qz user`: adding a user and changing a password. Passwords are
// kept only as argon2id hashes in the server's table QZ_CLAVE.

#include <string>

#include "server/database.h"
#include "server/secrets.h"

namespace quorix {

// Adds the user to GN_USUAR (active, with `name`) with the password. Throws Error when the user
// exists or the code is not 1 to 8 characters, DatabaseError when the database refuses.
void AddUser(Database& db, const std::string& code, const std::string& name,
             const std::string& password, HashCost cost = HashCost::Interactive);
// Sets a new password for an existing user. Throws Error when there is no such user.
void SetPassword(Database& db, const std::string& code, const std::string& password,
                 HashCost cost = HashCost::Interactive);
// Gives the user a company with a user type ("C", "D" or "A") and the nine permission letters
// ("S" or "N"), replacing what he had there. Throws Error for an unknown user or company, a
// type or letters that do not read.
void GrantCompany(Database& db, const std::string& code, int company, const std::string& userType,
                  const std::string& permissions);
// Takes the company away from the user. Throws Error when he had no rights there.
void RevokeCompany(Database& db, const std::string& code, int company);

}  // namespace quorix
