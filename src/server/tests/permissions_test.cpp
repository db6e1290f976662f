#include "server/permissions.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quorix {
namespace {

struct LettersCase {
  const char* type;
  const char* stored;
  const char* effective;
};

// The letters the server holds a session to, as the master form reads the user-type string.
TEST(Permissions, EffectiveLettersFollowTheUserType) {
  const LettersCase cases[] = {
      {"C", "SNSNSNSNS", "SNSNSNSNS"},
      {"C", "SSS", "SSSNNNNNN"},        // missing letters count as "N"
      {"D", "NNNNNSNSN", "SSSSSSNSN"},  // the five base rights, the group rights as stored
      {"A", "SSSSSSSSS", "NNNSSNNNN"},  // an auditor consults and prints only
  };
  for (const LettersCase& c : cases)
    EXPECT_EQ(EffectiveLetters({c.type, c.stored}), c.effective) << c.type << c.stored;
}

TEST(Permissions, AChangeNeedsTheCompanyAndItsLetter) {
  Session s;
  s.user = "ANA";
  s.rights[1] = {"C", "SNNSSNNNN"};
  s.rights[2] = {"A", "SSSSSSSSS"};
  EXPECT_NO_THROW(RequirePermission(s, "BI_EMPLE", 1, Permission::Modify));
  EXPECT_THROW(RequirePermission(s, "BI_EMPLE", 1, Permission::Insert), Error);
  EXPECT_THROW(RequirePermission(s, "BI_EMPLE", 2, Permission::Modify), Error);
  EXPECT_THROW(RequirePermission(s, "BI_EMPLE", 3, Permission::Modify), Error);
  // The session's own snapshot needs no letter, only the company.
  EXPECT_NO_THROW(RequirePermission(s, "IG_HISTT", 2, Permission::Insert));
  EXPECT_THROW(RequirePermission(s, "IG_HISTT", 3, Permission::Insert), Error);
}

}  // namespace
}  // namespace quorix
