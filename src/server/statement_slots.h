#pragma once
// StatementSlots: how many client statements each user runs at once. A user who runs as many as
// he may is refused the next one at once, so that the sessions of one user cannot take every
// client connection of the server while other users wait.

#include <map>
#include <mutex>
#include <string>

namespace quorix {

class StatementSlots {
 public:
  explicit StatementSlots(int perUser) : perUser_(perUser < 1 ? 1 : perUser) {}

  // One running statement of a user, counted for the object's lifetime.
  class Slot {
   public:
    Slot(StatementSlots& slots, std::string user);
    ~Slot();
    Slot(Slot&& other) noexcept;
    Slot& operator=(Slot&&) = delete;
    Slot(const Slot&) = delete;

   private:
    StatementSlots* slots_;
    std::string user_;
  };

  // Counts a statement of `user` in. Throws Error when he already runs as many as he may.
  Slot Take(const std::string& user);

 private:
  void Release(const std::string& user);

  int perUser_;
  std::map<std::string, int> running_;
  std::mutex mutex_;
};

}  // namespace quorix
