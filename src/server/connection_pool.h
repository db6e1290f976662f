#pragma once
// A pool of database connections shared by the sessions of one server. A request leases one
// connection for its duration.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/database.h"

namespace quorix {

class ConnectionPool {
 public:
  // Opens connections lazily, at most `size` at once. Throws DatabaseError when the first one
  // cannot be opened.
  ConnectionPool(std::string target, int size);

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Database> db) : pool_(&pool), db_(std::move(db)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<Database> db_;
  };

  // Waits for a free connection. Throws DatabaseError when a new one cannot be opened.
  Lease Acquire();
  const std::string& Target() const { return target_; }

 private:
  void Release(std::unique_ptr<Database> db);

  std::string target_;
  int size_;
  int open_ = 0;
  std::vector<std::unique_ptr<Database>> idle_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace quorix
