// The searching half of TDataSet: the client-side filter, Locate and Lookup.

#include <algorithm>

#include "data/dataset.h"
#include "data/filter_expression.h"
#include "data/scoped_value.h"
#include "data/value_compare.h"
#include "platform/error.h"

namespace quorix {

// ---- filter -------------------------------------------------------------------------------

bool TDataSet::RecordVisible(Record& record) {
  if (!filtered_ || (!compiledFilter_ && !OnFilterRecord)) return true;
  // Field reads go through override_, so the expression and the handler see this record and not
  // the one under the cursor.
  ScopedValue<Record*> target(override_, &record);
  ScopedValue<DataSetState> state(state_, DataSetState::Filter);
  if (compiledFilter_) {
    const bool ci = filterOptions_ & static_cast<uint8_t>(FilterOption::CaseInsensitive);
    const bool partial = !(filterOptions_ & static_cast<uint8_t>(FilterOption::NoPartialCompare));
    if (!compiledFilter_->Evaluate(
            [this](const std::string& name) { return FieldByName(name).Value(); }, ci, partial))
      return false;
  }
  bool accept = true;
  if (OnFilterRecord) OnFilterRecord(*this, accept);
  return accept;
}

// Drops the old expression first and stores the new one last, so filtering switched off, blank
// text or an exception each leave compiledFilter_ empty.
void TDataSet::CompileFilter() {
  compiledFilter_.reset();
  if (!filtered_ || filter_.find_first_not_of(" \t\r\n") == std::string::npos) return;
  auto expr = FilterExpression::Parse(filter_);
  // The results are discarded: the lookup makes a bad field name throw here, where the setters can
  // roll back, and not while records are being tested.
  for (const auto& name : expr->FieldNames()) FieldByName(name);
  compiledFilter_ = std::move(expr);
}

void TDataSet::SetFilter(const std::string& filter) {
  if (filter == filter_) return;
  const std::string old = filter_;
  filter_ = filter;
  if (!Active() || !filtered_) return;
  try {
    CheckBrowseMode();
    CompileFilter();
  } catch (...) {
    // Restoring the text is not enough, since CompileFilter may already have dropped the old
    // expression; it has to be compiled again before the exception goes on.
    filter_ = old;
    CompileFilter();
    throw;
  }
  FilterChanged();
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  filtered_ = filtered;
  if (!Active()) return;
  try {
    CheckBrowseMode();
    CompileFilter();
  } catch (...) {
    filtered_ = !filtered;
    CompileFilter();
    throw;
  }
  FilterChanged();
}

void TDataSet::SetFilterOptions(FilterOptions options) {
  // Nothing is recompiled: RecordVisible reads the options each time it evaluates the expression,
  // so rebuilding the view is enough.
  filterOptions_ = options;
  if (Active() && filtered_) {
    CheckBrowseMode();
    FilterChanged();
  }
}

void TDataSet::FilterChanged() {
  RebuildView(0);
  Notify(DataEvent::DataSetChange);
  First();
}

// ---- Locate and Lookup --------------------------------------------------------------------

bool TDataSet::MatchRecord(Record& record, const std::vector<TField*>& fields,
                           const std::vector<Variant>& values, LocateOptions options) {
  ScopedValue<Record*> target(override_, &record);
  const bool ci = options & static_cast<uint8_t>(LocateOption::CaseInsensitive);
  const bool partial = options & static_cast<uint8_t>(LocateOption::PartialKey);
  for (size_t i = 0; i < fields.size(); ++i) {
    const Variant v = fields[i]->Value();
    const Variant& key = values[i];
    // Null matches only Null: a Null field fails key 5, and a Null key fails field value 5.
    if (v.IsNull() || key.IsEmptyOrNull()) {
      if (v.IsNull() != key.IsEmptyOrNull()) return false;
      continue;
    }
    if (v.Type() == VarType::Text) {
      std::string a = v.AsString(), b = key.AsString();
      if (ci) a = FoldCase(a), b = FoldCase(b);
      // With PartialKey the key must be a prefix of the field text: "Smi" finds "Smith", but
      // "Smithson" does not.
      if (partial ? a.compare(0, b.size(), b) != 0 : a != b) return false;
      continue;
    }
    Variant k = key;
    try {
      // The key takes the field's type before comparing, so the text "12" can match an integer 12.
      // A key that does not convert is a mismatch, not an error for the caller.
      k = TField::Coerce(key, fields[i]->DataType());
    } catch (const Error&) {
      return false;
    }
    if (CompareValues(v, k, ci) != 0) return false;
  }
  return true;
}

int TDataSet::FindRecord(const std::string& keyFields, const Variant& values, LocateOptions options,
                         std::vector<TField*>* fieldsOut) {
  CheckActive();
  std::vector<TField*> fields = GetFieldList(keyFields);
  std::vector<Variant> keys;
  // A single field takes the value itself as its key, but a one-element array goes to the next
  // branch to be unpacked. Either way keys and fields end up equally long, which MatchRecord's
  // indexing relies on.
  if (fields.size() == 1 && !(values.IsArray() && values.AsArray().Count() == 1)) {
    keys.push_back(values);
  } else if (values.IsArray() && values.AsArray().Count() == static_cast<int>(fields.size())) {
    keys = values.AsArray().Items();
  } else {
    throw DatabaseError("Locate needs one value per key field (" + keyFields + ")");
  }
  if (fieldsOut) *fieldsOut = fields;
  return view_.FindIf(
      [&](Slot s, int) { return MatchRecord(store_[s].record, fields, keys, options); });
}

bool TDataSet::Locate(const std::string& keyFields, const Variant& values, LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  const int found = FindRecord(keyFields, values, options);
  // Runs after the search, so a bad key list throws before any scroll event, and runs even when
  // nothing was found.
  if (BeforeScroll) BeforeScroll(*this);
  if (found < 0) return false;
  SetCursor(found);
  bof_ = eof_ = false;
  Notify(DataEvent::Scroll);
  if (AfterScroll) AfterScroll(*this);
  return true;
}

// Reads the result fields through override_, so the cursor stays put and no scroll event fires.
// Options 0 mean whole, case-sensitive matches. One result field gives its bare value, several
// give an array in list order.
Variant TDataSet::Lookup(const std::string& keyFields, const Variant& values,
                         const std::string& resultFields) {
  const int found = FindRecord(keyFields, values, 0);
  if (found < 0) return Variant::Null();
  ScopedValue<Record*> target(override_, &store_[view_.At(found)].record);
  std::vector<Variant> out;
  for (const TField* field : GetFieldList(resultFields)) out.push_back(field->Value());
  return out.size() == 1 ? out[0] : VarArrayOf(out);
}

std::vector<TField*> TDataSet::GetFieldList(const std::string& names) const {
  std::vector<TField*> fields;
  size_t start = 0;
  // min() turns a missing ';' into the end of the text; start then passes names.size() and the
  // loop ends. Blank entries are skipped, so "A; B;" gives A and B.
  while (start <= names.size()) {
    const size_t end = std::min(names.find(';', start), names.size());
    std::string name = names.substr(start, end - start);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) fields.push_back(&FieldByName(name));
    start = end + 1;
  }
  return fields;
}

}  // namespace quorix
