#pragma once
// LruCache: values kept by a text key, at most `capacity` of them and at most `maxBytes` of
// memory as their inserters weigh them; inserting into a full cache drops the least recently
// used values (handing each to the drop function first) until the new one fits. A value heavier
// than the whole bound is kept alone, and goes with the next insert.

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace quorix {

template <class V>
class LruCache {
 public:
  LruCache(size_t capacity, size_t maxBytes, std::function<void(V&)> onDrop = {})
      : capacity_(capacity < 1 ? 1 : capacity), maxBytes_(maxBytes), onDrop_(std::move(onDrop)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value of `key`, now the most recently used, or nullptr.
  V* Find(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }

  // Keeps `value`, which holds `bytes` of memory besides its key, under a key that is not in the
  // cache yet; returns it.
  V& Insert(std::string key, V value, size_t bytes) {
    const size_t weight = 2 * key.size() + bytes;  // the list and the index each hold the key
    while (!order_.empty() && (index_.size() >= capacity_ || bytes_ + weight > maxBytes_))
      DropOldest();
    order_.push_front({std::move(key), std::move(value), weight});
    index_.emplace(order_.front().key, order_.begin());
    bytes_ += weight;
    return order_.front().value;
  }

  void Clear() {
    while (!order_.empty()) DropOldest();
  }

  size_t Size() const { return index_.size(); }
  // The weight of what is kept: the keys and the bytes their values were inserted with.
  size_t Bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string key;
    V value;
    size_t weight;
  };

  void DropOldest() {
    Entry& oldest = order_.back();
    if (onDrop_) onDrop_(oldest.value);
    bytes_ -= oldest.weight;
    index_.erase(oldest.key);
    order_.pop_back();
  }

  size_t capacity_;
  size_t maxBytes_;
  size_t bytes_ = 0;
  std::function<void(V&)> onDrop_;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace quorix
