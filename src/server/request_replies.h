#pragma once
// The answers of a session's writes, kept by the request id their client chose (QZ_PETIC): a
// write is recorded with its answer in its own transaction, so that the same write sent again
// (its answer was lost) is answered as the first time and applies nothing. A session keeps the
// answer of its last write only, and it goes with the session.

#include <optional>
#include <string>

#include "platform/date_time.h"
#include "server/database.h"

namespace quorix {

// The encoded answer recorded for the session's request `id`, if any.
std::optional<std::string> FindReply(Database& db, int64_t session, const std::string& id);
// Records the answer on the connection of the write, inside its transaction, in place of the
// session's earlier one. Throws Error when the id is recorded already (the write is then rolled
// back), DatabaseError.
void RecordReply(Database& db, int64_t session, const std::string& id, const std::string& reply,
                 TDateTime now);

}  // namespace quorix
