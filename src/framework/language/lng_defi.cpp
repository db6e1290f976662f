/*
 * Translates components in place from three dictionaries parsed out of one JSON text. The first
 * translation builds them, keyed by the trimmed upper-case original, and sets a flag that keeps
 * them for the life of the object. A container is then walked up to three times over the same
 * component list, texts first, fields second, explicit entries last, so a later pass overwrites
 * what an earlier one set. Lookups hand out pointers into the dictionaries, which stay valid
 * because nothing changes them after the build.
 */
#include "framework/language/lng_defi.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/dataset.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Stored originals and looked-up texts both go through here, so " Nombre" and "NOMBRE" meet at one
// key.
std::string Key(const std::string& text) { return UpperCase(Trim(text)); }

// The translation of the text, or nullptr when the dictionary has none.
const std::string* Find(const TQLngDefi::Dictionary& dictionary, const std::string& text) {
  // A blank text becomes an empty key, which ReadSection never stores, so blank texts stay
  // untouched.
  const auto it = dictionary.find(Key(text));
  return it == dictionary.end() ? nullptr : &it->second.TRA_DUCC;
}

// Replaces the text by its translation; true when there was one.
template <typename Get, typename Set>
bool Replace(const TQLngDefi::Dictionary& dictionary, Get get, Set set) {
  const std::optional<std::string> text = get();
  if (!text) return false;
  const std::string* translation = Find(dictionary, *text);
  if (!translation) return false;
  set(*translation);
  return true;
}

// A missing or non-string member gives an empty string instead of a type exception; ReadSection
// then drops the entry.
std::string Member(const nlohmann::json& entry, const char* name) {
  const auto it = entry.find(name);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A section that is absent or of another shape leaves its dictionary empty, which makes Translate
// skip the matching pass.
void ReadSection(const nlohmann::json& document, const char* section,
                 TQLngDefi::Dictionary& dictionary) {
  const auto s = document.find(section);
  if (s == document.end() || !s->is_object()) return;
  const auto list = s->find("traducciones");
  if (list == s->end() || !list->is_array()) return;
  for (const nlohmann::json& entry : *list) {
    if (!entry.is_object()) continue;
    const std::string key = Key(Member(entry, "original"));
    std::string translation = Trim(Member(entry, "traducido"));
    // An entry without an original or a translation would blank every text it matched.
    if (key.empty() || translation.empty()) continue;
    // Of two entries with the same key, the later one in the document wins.
    dictionary[key] = TQLanguage{std::move(translation)};
  }
}

// Replaces the component's list items through `translate` (index, text) -> translation or
// nullptr, keeping the selected item; a failure of the component is ignored.
template <typename Translate>
void ReplaceItems(ILngComponent& c, Translate translate) {
  // The try covers reading as well as writing, so one failing component does not stop the pass for
  // those after it.
  try {
    std::optional<std::vector<std::string>> items = c.Items();
    if (!items) return;
    // Read before SetItems, since replacing the lines can move the selection; it is written back
    // only when it differs afterwards.
    const std::optional<int> selected = c.ItemIndex();
    bool changed = false;
    for (size_t i = 0; i < items->size(); ++i)
      if (const std::string* t = translate(i, (*items)[i])) {
        (*items)[i] = *t;
        changed = true;
      }
    if (!changed) return;
    c.SetItems(*items);
    if (selected && c.ItemIndex() != selected) c.SetItemIndex(*selected);
  } catch (...) {
    // this component keeps what it had
  }
}

}  // namespace

TQLngDefi::TQLngDefi(std::string name) : TComponent(std::move(name)) {}

void TQLngDefi::BuildDictionaries() {
  // Set before parsing, so a malformed document is not parsed again on each call. The parser then
  // returns a discarded value, which is no object, and the dictionaries stay empty.
  loaded_ = true;
  const nlohmann::json document =
      nlohmann::json::parse(jsonText_, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return;
  ReadSection(document, "texto", textos_);
  ReadSection(document, "etiqueta", etiquetas_);
  ReadSection(document, "campo", campos_);
}

void TQLngDefi::Translate(ILngContainer& container) {
  // A blank text returns before the flag is set, so a text assigned later can still be loaded.
  if (Trim(jsonText_).empty()) return;
  if (!loaded_) BuildDictionaries();
  const std::vector<ILngComponent*> components = container.Components();
  if (!textos_.empty()) TextsPass(components);
  if (!campos_.empty()) FieldsPass(components);
  if (!etiquetas_.empty()) LabelsPass(components);
}

std::string TQLngDefi::TranslateText(const std::string& original) {
  if (Trim(jsonText_).empty()) return original;
  if (!loaded_) BuildDictionaries();
  const std::string* translation = Find(textos_, original);
  return translation ? *translation : original;
}

void TQLngDefi::TextsPass(const std::vector<ILngComponent*>& components) {
  for (ILngComponent* c : components) {
    Replace(
        textos_, [&] { return c->Caption(); }, [&](const std::string& t) { c->SetCaption(t); });
    Replace(
        textos_, [&] { return c->Hint(); }, [&](const std::string& t) { c->SetHint(t); });
    ReplaceItems(*c, [&](size_t, const std::string& item) { return Find(textos_, item); });
    if (ILngReport* report = c->Report())
      for (int m = 0; m < report->MemoCount(); ++m)
        if (const std::string* t = Find(textos_, report->MemoText(m))) report->SetMemoText(m, *t);
    // Matches a field by its current display label; FieldsPass matches by field name.
    if (TDataSet* d = c->DataSet())
      for (int f = 0; f < d->FieldCount(); ++f)
        if (const std::string* t = Find(textos_, d->Fields(f).DisplayLabel()))
          d->Fields(f).SetDisplayLabel(*t);
  }
}

void TQLngDefi::FieldsPass(const std::vector<ILngComponent*>& components) {
  for (ILngComponent* c : components) {
    TDataSet* d = c->DataSet();
    if (!d) continue;
    for (int f = 0; f < d->FieldCount(); ++f) {
      TField& field = d->Fields(f);
      const std::string* t = Find(campos_, field.FieldName());
      if (!t) continue;
      field.SetDisplayLabel(*t);
      const std::string name = Key(field.FieldName());
      // With COD_CARG translated as "Position", the field's display label and the caption of a
      // label whose focus control shows "cod_carg" both become "Position".
      for (ILngComponent* label : components)
        if (const std::optional<std::string> dataField = label->FocusDataField();
            dataField && Key(*dataField) == name)
          label->SetCaption(*t);
    }
  }
}

const TQLngGdControlItem* TQLngDefi::EntryOf(const ILngComponent& component) const {
  for (int i = 0; i < controles_.Count(); ++i) {
    const TQLngGdControlItem& entry = controles_.Items(i);
    // The first active entry for the control wins. The null test keeps an entry without a control
    // from matching a component whose identity is null.
    if (entry.Activo && entry.Control().id && entry.Control().id == component.Identity())
      return &entry;
  }
  return nullptr;
}

void TQLngDefi::LabelsPass(const std::vector<ILngComponent*>& components) {
  for (ILngComponent* c : components) {
    const TQLngGdControlItem* entry = EntryOf(*c);
    if (!entry) continue;
    const std::string* t = Find(etiquetas_, entry->Etiqueta);
    if (t) {
      // The hint is written only when the component has no caption.
      if (c->Caption())
        c->SetCaption(*t);
      else if (c->Hint())
        c->SetHint(*t);
    }
    const TStringList& keys = entry->Strings();
    if (Trim(keys.Text()).empty()) continue;
    // Key line i belongs to list item i, whatever the item says. With two keys and three items,
    // the third gets nullptr and keeps its text.
    ReplaceItems(*c, [&](size_t i, const std::string&) -> const std::string* {
      return static_cast<int>(i) < keys.Count() ? Find(etiquetas_, keys[static_cast<int>(i)])
                                                : nullptr;
    });
  }
}

}  // namespace quorix
