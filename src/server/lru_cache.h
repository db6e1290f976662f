#pragma once
// LruCache: values kept by a text key, at most `capacity` of them; inserting into a full cache
// drops the least recently used value (handing it to the drop function first).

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
  explicit LruCache(size_t capacity, std::function<void(V&)> onDrop = {})
      : capacity_(capacity < 1 ? 1 : capacity), onDrop_(std::move(onDrop)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value of `key`, now the most recently used, or nullptr.
  V* Find(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }

  // Keeps `value` under a key that is not in the cache yet; returns it.
  V& Insert(std::string key, V value) {
    if (index_.size() >= capacity_) {
      if (onDrop_) onDrop_(order_.back().second);
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    order_.emplace_front(std::move(key), std::move(value));
    index_.emplace(order_.front().first, order_.begin());
    return order_.front().second;
  }

  void Clear() {
    if (onDrop_)
      for (auto& entry : order_) onDrop_(entry.second);
    index_.clear();
    order_.clear();
  }

  size_t Size() const { return index_.size(); }

 private:
  size_t capacity_;
  std::function<void(V&)> onDrop_;
  std::list<std::pair<std::string, V>> order_;  // most recently used first
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> index_;
};

}  // namespace quorix
