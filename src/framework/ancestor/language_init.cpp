/*
 * Connects the user's stored language to the texts shown in forms. Two queries on one scratch
 * dataset give a language code and a service address, and the service's JSON is loaded into the
 * shared global definition and the caller's own ones. The translating functions then use whatever
 * those definitions hold, so loading has to come first for its texts to appear. The global
 * definition is looked up in the shared registry on each call and may be absent.
 */
#include "framework/ancestor/language_init.h"

#include <exception>
#include <typeinfo>

#include "data/client_dataset.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/language/idiox_client.h"
#include "framework/language/lng_defi.h"
#include "platform/text.h"

namespace quorix {

namespace {

TQLngDefi* GlobalDefinition() {
  const auto& registry = LibraryShared().registry;
  // Null when the registry does not exist yet, or when the entry is missing or of another class;
  // callers test for it.
  return registry ? dynamic_cast<TQLngDefi*>(registry->ItemByName(kQLngDefiQuorix)) : nullptr;
}

int16_t UserLanguage(TClientDataSet& cds, const std::string& user) {
  cds.Close();
  cds.SetCommandText("SELECT COD_LANG\r\nFROM GN_USUAR\r\nWHERE UPPER(COD_USUA) = :PST_COD_USUA");
  cds.Params().ParamByName("PST_COD_USUA").SetValue(Variant(user));
  cds.Open();
  const Variant code = cds.FieldByName("COD_LANG").Value();
  cds.Close();
  return code.IsEmptyOrNull() ? int16_t{0} : code.AsSmallInt();
}

std::string ServiceAddress(TClientDataSet& cds) {
  // Sets the command without closing first, relying on UserLanguage having left the shared dataset
  // closed.
  cds.SetCommandText("SELECT WES_URLU\r\nFROM GN_WEBSE\r\nWHERE UPPER(TIP_SERV) = :PST_TIP_SERV");
  cds.Params().ParamByName("PST_TIP_SERV").SetValue(Variant("EML"));
  cds.Open();
  std::string address;
  for (cds.First(); !cds.Eof(); cds.Next()) {
    address = Trim(cds.FieldByName("WES_URLU").AsString());
    if (!address.empty()) break;
  }
  cds.Close();
  return address;
}

}  // namespace

int16_t InicLanguage(TClientDataSet* pCdsTemporal, const std::string& gStCodiUsua,
                     const std::string& gStNombProg, const std::vector<TQLngDefi*>& ownDefinitions,
                     const IdioxClientFactory& makeClient) {
  if (!pCdsTemporal) return 0;
  const int16_t language = UserLanguage(*pCdsTemporal, gStCodiUsua);
  const std::string address = ServiceAddress(*pCdsTemporal);
  if (language <= 0 || address.empty()) return language;
  try {
    TQLngDefi* global = GlobalDefinition();
    std::unique_ptr<TIDIOXClientObject> client =
        makeClient ? makeClient() : std::make_unique<TIDIOXClientObject>();
    client->URL = address;
    Variant out;
    std::string error;
    // A nonzero result leaves every definition as it was, yet the user's code is still returned.
    if (client->Especificacion(VarArrayOf({Variant(language), Variant(gStNombProg)}), out, error) !=
        0)
      return language;
    const std::string json = VarToStr(out.AsArray()[0]);
    if (global) global->SetJsonText(json);
    // If one definition throws here, those before it keep the new document and the rest are not
    // loaded.
    for (TQLngDefi* own : ownDefinitions) own->SetJsonText(json);
  } catch (const std::exception&) {
    // the forms stay in their design language
  }
  return language;
}

std::string LanguageIsoCode(int16_t languageCode) { return languageCode == 2 ? "en" : "es"; }

void Traducir(ILngContainer& container, const std::vector<TQLngDefi*>& ownDefinitions) {
  if (TQLngDefi* global = GlobalDefinition()) global->Translate(container);
  for (TQLngDefi* own : ownDefinitions) own->Translate(container);
}

std::string TranslatedText(const std::string& original,
                           const std::vector<TQLngDefi*>& ownDefinitions) {
  std::vector<TQLngDefi*> definitions;
  if (TQLngDefi* global = GlobalDefinition()) definitions.push_back(global);
  definitions.insert(definitions.end(), ownDefinitions.begin(), ownDefinitions.end());
  std::string text = original;
  // Each definition gets the original, not the previous result. With "Guardar", a global "Save"
  // survives an own definition that returns "Guardar" but yields to one that returns "Store".
  for (TQLngDefi* d : definitions)
    if (std::string t = d->TranslateText(original); t != original) text = std::move(t);
  return text;
}

std::vector<TQLngDefi*> ExactLngDefis(const std::vector<TComponent*>& components) {
  std::vector<TQLngDefi*> out;
  // The null test comes first because typeid of a dereferenced null pointer throws; classes
  // derived from TQLngDefi are left out.
  for (TComponent* c : components)
    if (c && typeid(*c) == typeid(TQLngDefi)) out.push_back(static_cast<TQLngDefi*>(c));
  return out;
}

}  // namespace quorix
