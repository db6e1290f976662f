#pragma once
// A pool of database connections shared by the sessions of one server. A request leases one
// connection for its duration.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/database.h"

namespace quorix {

class ConnectionPool {
 public:
  using Opener = std::function<std::unique_ptr<Database>()>;
  // Opens connections with `open` lazily, at most `size` at once. Throws DatabaseError when the
  // first one cannot be opened.
  ConnectionPool(Opener open, int size);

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
  // Stops the statements that run on the leased connections (see Database::Interrupt).
  void InterruptAll();
  // Stops the statements of the connections leased by that thread.
  void InterruptThread(std::thread::id thread);

 private:
  void Release(std::unique_ptr<Database> db);

  Opener open_;
  int size_;
  int opened_ = 0;
  std::vector<std::unique_ptr<Database>> idle_;
  std::map<Database*, std::thread::id> leased_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace quorix
