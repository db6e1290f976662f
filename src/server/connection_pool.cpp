/*
 * Lends database connections and resets each one before it is lent again. Acquire reuses an idle
 * connection, opens one while the count is below the limit, or waits; a lease's destructor hands
 * it to Release. Later opens and the resets run outside mutex_, so slow database work does not
 * hold up other threads.
 */
#include "server/connection_pool.h"

namespace quorix {

ConnectionPool::ConnectionPool(Opener open, int size)
    : open_(std::move(open)), size_(size < 1 ? 1 : size) {
  idle_.push_back(open_());
  opened_ = 1;
}

ConnectionPool::Lease::~Lease() {
  // A moved-from lease keeps pool_ but has a null db_, so the connection is returned once.
  if (pool_ && db_) pool_->Release(std::move(db_));
}

ConnectionPool::Lease ConnectionPool::Acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !idle_.empty() || opened_ < size_; });
  if (!idle_.empty()) {
    std::unique_ptr<Database> db = std::move(idle_.back());
    idle_.pop_back();
    leased_[db.get()] = std::this_thread::get_id();
    return Lease(*this, std::move(db));
  }
  // Reserves the place before unlocking: with size 2 and one leased, opened_ becomes 2 and a third
  // caller waits even while this open is in progress.
  ++opened_;
  lock.unlock();
  try {
    std::unique_ptr<Database> db = open_();
    std::lock_guard again(mutex_);
    leased_[db.get()] = std::this_thread::get_id();
    return Lease(*this, std::move(db));
  } catch (...) {
    std::lock_guard again(mutex_);
    --opened_;
    freed_.notify_one();
    throw;
  }
}

void ConnectionPool::InterruptAll() {
  std::lock_guard lock(mutex_);
  for (const auto& [db, thread] : leased_) db->Interrupt();
}

void ConnectionPool::InterruptThread(std::thread::id thread) {
  std::lock_guard lock(mutex_);
  for (const auto& [db, holder] : leased_)
    if (holder == thread) db->Interrupt();
}

void ConnectionPool::Release(std::unique_ptr<Database> db) {
  {
    std::lock_guard lock(mutex_);
    // Done before the reset, so an interrupt cannot reach a connection being reset or destroyed.
    leased_.erase(db.get());
  }
  try {
    db->SetClientMode(false);
    db->Rollback();
    db->SetSession(0);  // nothing of the last session stays with the connection
  } catch (...) {
    // A connection that cannot be reset is dropped.
    std::lock_guard lock(mutex_);
    --opened_;
    freed_.notify_one();
    return;
  }
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(db));
  freed_.notify_one();
}

}  // namespace quorix
