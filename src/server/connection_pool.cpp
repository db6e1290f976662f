#include "server/connection_pool.h"

namespace quorix {

ConnectionPool::ConnectionPool(std::string target, int size) : target_(std::move(target)), size_(size < 1 ? 1 : size) {
  idle_.push_back(OpenDatabase(target_));
  open_ = 1;
}

ConnectionPool::Lease::~Lease() {
  if (pool_ && db_) pool_->Release(std::move(db_));
}

ConnectionPool::Lease ConnectionPool::Acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
  if (!idle_.empty()) {
    std::unique_ptr<Database> db = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(db));
  }
  ++open_;
  lock.unlock();
  try {
    return Lease(*this, OpenDatabase(target_));
  } catch (...) {
    std::lock_guard again(mutex_);
    --open_;
    freed_.notify_one();
    throw;
  }
}

void ConnectionPool::Release(std::unique_ptr<Database> db) {
  try {
    db->SetClientMode(false);
    db->Rollback();
  } catch (...) {
    // A connection that cannot be reset is dropped.
    std::lock_guard lock(mutex_);
    --open_;
    freed_.notify_one();
    return;
  }
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(db));
  freed_.notify_one();
}

}  // namespace quorix
