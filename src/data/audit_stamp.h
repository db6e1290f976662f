#pragma once
// The audit columns every table of the suite carries: who changed the row (ACT_USUA), when, by
// the server's clock (ACT_HORA), and how (ACT_ESTA: "A" added, "M" modified).

#include <string>

#include "platform/date_time.h"

namespace quorix {

class TDataSet;

// Writes the audit columns of the current record, which is being edited or appended: the user
// (left as stored when `user` is null), the time and the state. Throws what setting a field
// throws.
void StampAudit(TDataSet& ds, const std::string* user, TDateTime when, const char* state);

}  // namespace quorix
