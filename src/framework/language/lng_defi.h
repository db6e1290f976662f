#pragma once
// TQLngDefi: a language definition. It holds the language definition document (JSON) fetched from
// the translation service and translates the components of a form or data module with it:
// captions, hints, list items, report memos and field display labels from the "texto" section,
// field display labels (and the captions of the labels of data controls on those fields) from
// the "campo" section, and the explicit control entries from the "etiqueta" section.

#include <map>
#include <string>

#include "framework/ancestor/component.h"
#include "framework/language/lng_component.h"
#include "framework/language/lng_control_item.h"

namespace quorix {

// One translation of a dictionary.
struct TQLanguage {
  std::string TRA_DUCC;  // the translation, trimmed
};

class TQLngDefi : public TComponent {
 public:
  using Dictionary = std::map<std::string, TQLanguage>;  // original, trimmed and upper-cased

  explicit TQLngDefi(std::string name = {});

  const std::string& JsonText() const { return jsonText_; }
  // The dictionaries are built from the text on the first translation and kept: a text set after
  // that changes nothing.
  void SetJsonText(std::string text) { jsonText_ = std::move(text); }
  // The explicit control entries.
  TQLngGdControlList& Controles() { return controles_; }

  // Translates the components of the form or data module: the texts pass, the fields pass and
  // the labels pass, each only when its dictionary has entries. A blank JSON text does nothing;
  // a text that is not a valid document translates nothing. Never throws for the document.
  void Translate(ILngContainer& container);
  // The "texto" translation of a text a window sets while it runs (matched as Translate matches),
  // or the text itself when the definition has none.
  std::string TranslateText(const std::string& original);

  bool DictionariesLoaded() const { return loaded_; }
  const Dictionary& Textos() const { return textos_; }
  const Dictionary& Etiquetas() const { return etiquetas_; }
  const Dictionary& Campos() const { return campos_; }

 private:
  void BuildDictionaries();
  void TextsPass(const std::vector<ILngComponent*>& components);
  void FieldsPass(const std::vector<ILngComponent*>& components);
  void LabelsPass(const std::vector<ILngComponent*>& components);
  const TQLngGdControlItem* EntryOf(const ILngComponent& component) const;

  std::string jsonText_;
  TQLngGdControlList controles_;
  Dictionary textos_;
  Dictionary etiquetas_;
  Dictionary campos_;
  bool loaded_ = false;
};

}  // namespace quorix
