/*
 * Links grid columns to programs or web addresses. GridLinks keeps field names and paths in two
 * parallel lists; the free functions share no state and work in sequence: LinkCondition makes an
 * SQL condition from a cell, ConstruirVinculo builds it into a launch, and AbrirVinculo gives the
 * hand-off text and starts it.
 */
#include "components/dbgrid/grid_links.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/url_scramble.h"

namespace quorix {

namespace {

constexpr const char* kMissingHandOffLibrary =
    "No ha sido posible encontrar la librería de parámetros Quorix Tamsora: QOpParams.dll\r"
    "Verifique con el administrador del sistema por favor.";

// Empty parts are kept, since callers count positions: "a&&b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Every occurrence of the leading run of digits of `part` replaced by the company code.
std::string WithCompany(std::string part, int company) {
  size_t digits = 0;
  while (digits < part.size() && part[digits] >= '0' && part[digits] <= '9') ++digits;
  if (digits == 0) return part;
  const std::string run = part.substr(0, digits);
  const std::string code = std::to_string(company);
  // The search resumes after the inserted code. With run "1" and company 11, "1-1" becomes
  // "11-11"; resuming at the same place would find the new digits forever.
  for (size_t at = part.find(run); at != std::string::npos; at = part.find(run, at + code.size()))
    part.replace(at, run.size(), code);
  return part;
}

}  // namespace

// Both checks come before the first insertion, so a false return leaves the links as they were.
// Repeated calls add links.
bool GridLinks::CrearVinculos(const std::vector<std::string>& campos, const Variant& paths) {
  if (!paths.IsArray()) return false;
  const VariantArray& array = paths.AsArray();
  if (static_cast<int>(campos.size()) != array.HighBound() + 1) return false;
  for (size_t i = 0; i < campos.size(); ++i) {
    campos_.push_back(campos[i]);
    paths_.push_back(VarToStr(array[array.LowBound() + static_cast<int>(i)]));
  }
  vincular_ = true;
  return true;
}

const std::string* GridLinks::PathOf(const std::string& fieldName) const {
  // The first match wins when a field was added twice. The returned pointer is valid only until
  // more links are added.
  for (size_t i = 0; i < campos_.size(); ++i)
    if (SameText(campos_[i], fieldName)) return &paths_[i];
  return nullptr;
}

TitleLook GridLinks::HoverTitle(const std::string& fieldName) const {
  if (PathOf(fieldName)) return {true, true, true};
  return {false, true, false};
}

std::string LinkCondition(const std::string& fieldName, bool textField,
                          const std::string& fieldText) {
  // An empty cell adds no condition; a numeric COD_EMPL of 15 gives "AND COD_EMPL=15".
  if (fieldText.empty()) return {};
  if (textField) return "AND UPPER(" + fieldName + ") = UPPER (" + fieldText + ")";
  return "AND " + fieldName + "=" + fieldText;
}

LanzamientoGrafica ConstruirVinculo(const std::string& launchText, const std::string& condition,
                                    int company) {
  LanzamientoGrafica l;
  if (UpperCase(launchText).find("HTTP") == std::string::npos) {
    l.programa = Trim(launchText);
    l.argumentos = {condition};
    return l;
  }
  l.web = true;
  const size_t k = FindText(launchText, "K=");
  if (k == std::string::npos) {
    l.direccion = launchText;
    return l;
  }
  std::vector<std::string> parts = SplitAt(DesencriptarURL(launchText.substr(k + 2)), '&');
  // The third part carries the company; a shorter list is left alone.
  if (parts.size() >= 3) parts[2] = WithCompany(parts[2], company);
  std::string p;
  for (size_t i = 0; i < parts.size(); ++i) p += (i ? "&" : "") + parts[i];
  p = Trim(p);
  // Below six ampersands the condition becomes a part of its own: "a&b&1" for company 7 ends as
  // a&b&7&"AND COD_EMPL=15". From six on, it joins the last part after a space.
  const auto ampersands = std::count(p.begin(), p.end(), '&');
  p += (ampersands < 6 ? "&" : " ");
  p += "\"" + condition + "\"";
  // The address stays readable up to and including "K="; only what follows is scrambled again.
  l.direccion = launchText.substr(0, k + 2) + EncriptarUrl(p);
  return l;
}

void AbrirVinculo(const LanzamientoGrafica& launch, IShell& shell,
                  const std::function<void(const std::string&)>& giveHandOff) {
  // The hand-off must succeed before the launch; if it throws Error, nothing is started.
  try {
    giveHandOff(kGridHandOffText);
  } catch (const Error&) {
    throw Error(kMissingHandOffLibrary);
  }
  Lanzar(launch, shell);
}

}  // namespace quorix
