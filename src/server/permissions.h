#pragma once
// What a session may change: the permission letters of the user's rights on a company (modify,
// insert, delete, consult, print, group update and delete by record and by statement) and the
// companies themselves. The server checks them on every change a client sends.

#include <string>
#include <vector>

#include "server/session.h"

namespace quorix {

// Positions of the nine permission letters.
enum class Permission {
  Modify = 0,
  Insert = 1,
  Delete = 2,
  Consult = 3,
  Print = 4,
  GroupUpdateByRecord = 5,
  GroupUpdateByStatement = 6,
  GroupDeleteByRecord = 7,
  GroupDeleteByStatement = 8,
};

// The letters that hold for a user type: "C" the stored ones, "D" the five base rights and the
// stored group rights, "A" (auditor) consult and print only. A missing letter counts as "N".
std::string EffectiveLetters(const CompanyRights& rights);

// Throws Error with the reason unless the session's user has rights on `company` and, there,
// the permission. The session's own snapshot rows (IG_HISTT) need no letter.
void RequirePermission(const Session& session, const std::string& table, int company,
                       Permission permission);

// The companies where the session's user holds the permission, in ascending order: the reach of a
// statement that needs it.
std::vector<int> CompaniesWith(const Session& session, Permission permission);

}  // namespace quorix
