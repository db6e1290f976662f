#pragma once
// Sessions as QZ_SESION keeps them, so that a server that does not hold a session in memory (a
// restarted one, or another server on the same database) resumes it: the hash of its token, the
// user's rights, the company, the program, the connection kind and its last use. A session that
// was closed or has been idle too long is not resumed.

#include <map>
#include <optional>
#include <string>

#include "platform/date_time.h"
#include "server/database.h"
#include "server/session.h"

namespace quorix {

// The rights as the row keeps them: "company:type:letters" items separated by ";".
std::string RightsText(const std::map<int, CompanyRights>& rights);
// Throws Error for a text RightsText did not write.
std::map<int, CompanyRights> RightsFromText(const std::string& text);

// Writes the hash of the token the session's client presents from now on.
void RecordToken(Database& db, int64_t session, const std::string& token);
// Writes the session's last use, unless a later one is written already (by another server).
void RecordLastUse(Database& db, int64_t session, TDateTime used);
// Brings the fields of `session` that change after the login (its company, its last use, the
// request id of its last write) up to
// date with the row, which another server on the same database may have changed since this one
// last served the session; false when the session has ended meanwhile.
bool RefreshSession(Database& db, Session& session, TDateTime now);
// Sessions last used before this instant were abandoned by their clients (the last use is
// written every few minutes, so the idle limit gets five more): `now` less `idleMinutes` + 5.
TDateTime AbandonedBefore(TDateTime now, int idleMinutes);
// The session whose client presents `token`, unless it has ended or was last used
// `idleMinutes` or more before `now`. Its last use in memory is that of the row.
std::optional<Session> LoadSession(Database& db, const std::string& token, TDateTime now,
                                   int idleMinutes);

}  // namespace quorix
