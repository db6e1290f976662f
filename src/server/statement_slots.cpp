/*
 * Counts the running statements per user name in capitals: Take adds one and hands out a Slot,
 * whose destructor takes it off through Release.
 */
#include "server/statement_slots.h"

#include "platform/error.h"
#include "server/sql_text.h"

namespace quorix {

StatementSlots::Slot::Slot(StatementSlots& slots, std::string user)
    : slots_(&slots), user_(std::move(user)) {}

StatementSlots::Slot::Slot(Slot&& other) noexcept
    : slots_(other.slots_), user_(std::move(other.user_)) {
  // The emptied source no longer releases, so one statement is not counted out twice.
  other.slots_ = nullptr;
}

StatementSlots::Slot::~Slot() {
  if (slots_) slots_->Release(user_);
}

StatementSlots::Slot StatementSlots::Take(const std::string& user) {
  const std::string key = sqltext::Upper(user);
  std::lock_guard lock(mutex_);
  // A new user starts at 0, below perUser_, which is at least 1.
  int& count = running_[key];
  if (count >= perUser_) {
    throw Error("El usuario " + user + " ya ejecuta " + std::to_string(perUser_) +
                " sentencias a la vez: espere a que terminen");
  }
  ++count;
  return Slot(*this, key);
}

void StatementSlots::Release(const std::string& user) {
  std::lock_guard lock(mutex_);
  const auto it = running_.find(user);
  if (it != running_.end() && --it->second <= 0) running_.erase(it);
}

}  // namespace quorix
