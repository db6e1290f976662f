/*
 * Answers value lookups from rows held in memory, and returns nothing where the order of rows
 * would decide, so that the caller can ask the server. Rows are added first; the next history
 * lookup sorts them, while snapshot rows stay as they arrived.
 */
#include "engine/value_prefetch.h"

#include <algorithm>

namespace quorix {

void HistoryPrefetch::Add(const std::string& code, TDateTime fecFina, Variant value) {
  rows_[code].push_back({fecFina, std::move(value)});
  sorted_ = false;
}

std::optional<Variant> HistoryPrefetch::Valor(const std::string& code,
                                              const std::string& which) const {
  if (!sorted_) {
    for (auto& [c, rows] : rows_) {
      std::sort(rows.begin(), rows.end(),
                [](const Row& a, const Row& b) { return a.fecFina.Value() > b.fecFina.Value(); });
    }
    sorted_ = true;
  }
  const auto it = rows_.find(code);
  if (it == rows_.end()) return Variant(0);
  const std::vector<Row>& rows = it->second;
  auto tie = [&](size_t i) {
    return rows.size() > i + 1 && rows[i].fecFina.Value() == rows[i + 1].fecFina.Value();
  };
  // Applies to "A" as well, because a null in the latest row makes both answers 0.
  if (tie(0)) return std::nullopt;
  if (rows[0].value.IsNull()) return Variant(0);
  if (which == "U") return rows[0].value;
  if (rows.size() < 2) return Variant(0);
  // With end days 9, 5 and 5 the latest row is certain but the previous one is not.
  if (tie(1)) return std::nullopt;
  return rows[1].value;
}

void SnapshotPrefetch::Add(const std::string& code, const std::string& type, Variant valVari,
                           Variant valAnte) {
  // The NUL keeps type V with code IX apart from type VI with code X.
  rows_[type + '\0' + code].push_back({std::move(valVari), std::move(valAnte)});
}

std::optional<Variant> SnapshotPrefetch::Valor(const std::string& type, const std::string& code,
                                               const std::string& which) const {
  const auto it = rows_.find(type + '\0' + code);
  if (it == rows_.end()) return Variant::Null();
  const std::vector<Row>& rows = it->second;
  // VAL_VARI decides only whether there is a value; the value returned is VAL_ANTE.
  auto answer = [](const Row& row) { return row.valVari.IsNull() ? Variant::Null() : row.valAnte; };
  if (which != "U") {
    // The second row's value, or null with fewer than two rows.
    if (rows.size() < 2) return Variant::Null();
    return std::nullopt;
  }
  const Variant first = answer(rows[0]);
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!(answer(rows[i]) == first))  // the same value of the same type
      return std::nullopt;
  }
  return first;
}

}  // namespace quorix
