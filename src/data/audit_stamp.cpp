/*
 * Sets the audit fields in the order user, time, state, so a throw partway leaves the earlier ones
 * already set.
 */
#include "data/audit_stamp.h"

#include "data/dataset.h"
#include "data/field.h"

namespace quorix {

void StampAudit(TDataSet& ds, const std::string* user, TDateTime when, const char* state) {
  if (user) ds.FieldByName("ACT_USUA").SetValue(Variant(*user));
  ds.FieldByName("ACT_HORA").SetValue(Variant(when));
  ds.FieldByName("ACT_ESTA").SetValue(Variant(state));
}

}  // namespace quorix
