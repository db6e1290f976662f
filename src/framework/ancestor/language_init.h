#pragma once
// Loading the user's language definition (InicLanguage) and translating a form or data module
// with the global definition and the form's own ones (Traducir).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorix {

class ILngContainer;
class TClientDataSet;
class TComponent;
class TIDIOXClientObject;
class TQLngDefi;

// The registry name of the global language definition.
inline constexpr const char* kQLngDefiQuorix = "QLngDefiQuorix";

// The translation service client InicLanguage talks to; the default makes a TIDIOXClientObject.
using IdioxClientFactory = std::function<std::unique_ptr<TIDIOXClientObject>()>;

// Reads the user's language (GN_USUAR.COD_LANG) and the translation service's address (the first
// non-blank GN_WEBSE.WES_URLU of type "EML") through the scratch dataset; with a language above 0
// and an address, asks the service for the definition of that language and program and gives the
// document to the global definition (registry entry QLngDefiQuorix) and to each of
// `ownDefinitions`. Returns the user's language code (0 without a scratch dataset, where nothing
// happens). Failures of the two queries propagate; every failure of the service is swallowed.
int16_t InicLanguage(TClientDataSet* pCdsTemporal, const std::string& gStCodiUsua,
                     const std::string& gStNombProg, const std::vector<TQLngDefi*>& ownDefinitions,
                     const IdioxClientFactory& makeClient = {});

// The ISO 639 code of a user's language (GN_USUAR.COD_LANG): "en" for 2, English; "es", the
// language the windows are designed in, for every other code.
std::string LanguageIsoCode(int16_t languageCode);

// Translates the container with the global definition, then with each of `ownDefinitions` in order.
void Traducir(ILngContainer& container, const std::vector<TQLngDefi*>& ownDefinitions);

// A text a window sets while it runs, translated as Traducir translates a caption: by the global
// definition, then by each of `ownDefinitions` (the last that knows it wins); the text itself
// when none does.
std::string TranslatedText(const std::string& original,
                           const std::vector<TQLngDefi*>& ownDefinitions);

// The form's own definitions among its components: those whose class is exactly TQLngDefi.
std::vector<TQLngDefi*> ExactLngDefis(const std::vector<TComponent*>& components);

}  // namespace quorix
