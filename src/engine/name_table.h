#pragma once
// NameTable: a flat open-addressing hash table from names to values (power-of-two capacity,
// linear probing), looked up by std::string_view so that no string is built per lookup. This is
// what the evaluator's identifier handlers look names up in, once per identifier of a formula.
// A name of up to 16 bytes is held as a key of two words and its length that tell it apart
// exactly (overlapping loads of its first and last bytes), so a probe compares integers; longer
// names are compared in full.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

template <typename T>
class NameTable {
 public:
  // Adds `name`; a name already there keeps its first value, and the empty name is never
  // added (both return false).
  bool Insert(std::string_view name, T value) {
    if (name.empty()) return false;
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    return Place(Slot{KeyOf(name), std::string(name), std::move(value)});
  }

  // The value of `name`, or nullptr. A long name is looked up out of line, so the common path
  // calls nothing and saves no register.
  const T* Find(std::string_view name) const {
    if (slots_.empty() || name.empty()) return nullptr;
    if (name.size() > 16) return FindLong(name);
    return FindIn<false>(name);
  }

  void Clear() {
    slots_.clear();
    mask_ = count_ = 0;
  }
  void Reserve(std::size_t count) {
    while (slots_.size() < count * 2) Grow();
  }

 private:
  struct Key {
    uint64_t first = 0;
    uint64_t last = 0;
    std::size_t length = 0;  // 0: free slot
  };
  struct Slot {
    Key key;
    std::string name;
    T value{};
  };

  template <bool kLong>
  const T* FindIn(std::string_view name) const {
    const Key key = KeyOf(name);
    for (std::size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.key.length == key.length && slot.key.first == key.first &&
          slot.key.last == key.last && (!kLong || slot.name == name)) {
        return &slot.value;
      }
      if (slot.key.length == 0) return nullptr;
    }
  }

  __attribute__((noinline)) const T* FindLong(std::string_view name) const {
    return FindIn<true>(name);
  }

  static uint64_t Load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  static uint32_t Load4(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }

  static Key KeyOf(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    Key key;
    key.length = n;
    if (n >= 8) {
      key.first = Load8(p);
      key.last = Load8(p + n - 8);
    } else if (n >= 4) {
      key.first = Load4(p);
      key.last = Load4(p + n - 4);
    } else if (n > 0) {
      key.first = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
                  static_cast<unsigned char>(p[n - 1]) << 16;
    }
    return key;
  }

  static std::size_t Hash(const Key& key) {
    const uint64_t h =
        (key.first * 0x9E3779B97F4A7C15ull) ^ (key.last * 0xC4CEB9FE1A85EC53ull) ^ key.length;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  bool Place(Slot slot) {
    for (std::size_t i = Hash(slot.key) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].key.length == 0) {
        slots_[i] = std::move(slot);
        ++count_;
        return true;
      }
      if (slots_[i].name == slot.name) return false;
    }
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (Slot& slot : old) {
      if (slot.key.length != 0) Place(std::move(slot));
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace quorix
