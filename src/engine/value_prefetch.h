#pragma once
// The history and snapshot values of one company read in one query each, answering the value
// getters of TDtmZelmi exactly as their statements for one code would. Where rows end on the
// same date (history) or carry different values for one code (snapshot), which row those
// statements see first is the server's choice; there the prefetch has no answer and the getter
// asks the server as before.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/date_time.h"
#include "platform/variant.h"

namespace quorix {

// The history of IG_HVARI or IG_HISTO up to one date.
class HistoryPrefetch {
 public:
  void Add(const std::string& code, TDateTime fecFina, Variant value);
  // What the history getter answers for `code` ("U" the latest, any other text the one
  // before; 0 when there is none), or nothing when rows that end on the same date decide it.
  std::optional<Variant> Valor(const std::string& code, const std::string& which) const;

 private:
  struct Row {
    TDateTime fecFina;
    Variant value;
  };
  // Each code's rows, latest first once sorted.
  mutable std::unordered_map<std::string, std::vector<Row>> rows_;
  mutable bool sorted_ = true;
};

// The session's snapshot IG_HISTT.
class SnapshotPrefetch {
 public:
  void Add(const std::string& code, const std::string& type, Variant valVari, Variant valAnte);
  // What GetValorOnLine answers for `type` and `code`, or nothing when the code has rows whose
  // answers differ (the statement has no order).
  std::optional<Variant> Valor(const std::string& type, const std::string& code,
                               const std::string& which) const;

 private:
  struct Row {
    Variant valVari;
    Variant valAnte;
  };
  std::unordered_map<std::string, std::vector<Row>> rows_;  // by type + NUL + code
};

}  // namespace quorix
