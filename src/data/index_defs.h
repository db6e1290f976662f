#pragma once
// TIndexDefs: the index definitions of a dataset; the primary key reported by the server is
// the first one, marked Primary and Unique (the change log reads its fields).

#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

enum class IndexOption : uint8_t { Primary = 1, Unique = 2, Descending = 4, CaseInsensitive = 8 };
using IndexOptions = uint8_t;  // IndexOption bits

struct TIndexDef {
  std::string Name;
  std::string Fields;  // field names separated by ';'
  IndexOptions Options = 0;
  bool Has(IndexOption o) const { return (Options & static_cast<uint8_t>(o)) != 0; }
  // The field names, in order.
  std::vector<std::string> FieldList() const {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= Fields.size()) {
      size_t end = Fields.find(';', start);
      if (end == std::string::npos) end = Fields.size();
      if (end > start) out.push_back(Fields.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
};

class TIndexDefs {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TIndexDef& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
  const std::vector<TIndexDef>& Items() const { return items_; }
  void Add(TIndexDef def) { items_.push_back(std::move(def)); }
  void Clear() { items_.clear(); }
  // The first index marked Primary or Unique, or nullptr.
  const TIndexDef* PrimaryIndex() const {
    for (const auto& d : items_)
      if (d.Has(IndexOption::Primary) || d.Has(IndexOption::Unique)) return &d;
    return nullptr;
  }
  // Replaces the index that came from the source's key fields ("PRIMARY_KEY") by one over
  // `keyFields`; no key fields removes it.
  void SetPrimaryKey(const std::vector<std::string>& keyFields);

 private:
  std::vector<TIndexDef> items_;
};

}  // namespace quorix
