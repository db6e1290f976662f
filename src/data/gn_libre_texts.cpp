// Text helpers of TDtmGnLibre.
#include "data/gn_libre.h"

#include "data/client_dataset.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorix {

// The month is 1-based, and one outside 1 to 12 gives an empty string. Only 'C' picks the full
// name; any other type falls to the short one, so month 9 gives SEPTIEMBRE with 'C' and SEP
// otherwise.
std::string TDtmGnLibre::NombreMes(int16_t pSmMes, char pChTipo) const {
  static constexpr const char* kFull[] = {"ENERO",      "FEBRERO", "MARZO",     "ABRIL",
                                          "MAYO",       "JUNIO",   "JULIO",     "AGOSTO",
                                          "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
  static constexpr const char* kShort[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                           "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
  if (pSmMes < 1 || pSmMes > 12) return {};
  return pChTipo == 'C' ? kFull[pSmMes - 1] : kShort[pSmMes - 1];
}

std::vector<std::string> TDtmGnLibre::SepararPalabras(const std::string& pStFrase) const {
  std::vector<std::string> words;
  size_t start = 0;
  // The bound includes the size itself, so a phrase that ends in a blank gets one last pass with
  // an empty word, dropped like those between doubled blanks. start then passes the size and the
  // loop ends.
  while (start <= pStFrase.size()) {
    size_t end = pStFrase.find(' ', start);
    if (end == std::string::npos) end = pStFrase.size();
    std::string word = Trim(std::string_view(pStFrase).substr(start, end - start));
    if (!word.empty()) words.push_back(std::move(word));
    start = end + 1;
  }
  return words;
}

// Each code is checked only when it is used: truncation for a text that is too long, filler and
// justification for one that is too short. With length 5, "ABC" and filler "0", 'D' gives "00ABC"
// and 'I' gives "ABC00". A negative length counts as 0.
std::string TDtmGnLibre::CorregirLongitud(int16_t pSmLongitud, const std::string& pStCadena,
                                          char pChTruncamiento, const std::string& pStRelleno,
                                          char pChJustificacion) const {
  const size_t length = pSmLongitud < 0 ? 0 : static_cast<size_t>(pSmLongitud);
  const size_t count = CharCount(pStCadena);
  if (count > length) {
    if (pChTruncamiento == 'D') return CharLeft(pStCadena, length);
    if (pChTruncamiento == 'I') return CharRight(pStCadena, length);
    throw Error("Tipo de truncamiento inválido para la función CorregirLongitud");
  }
  if (count == length) return pStCadena;
  if (CharCount(pStRelleno) != 1)
    throw Error("Carácter de relleno inválido para la función CorregirLongitud");
  std::string padding;
  for (size_t k = count; k < length; ++k) padding += pStRelleno;
  if (pChJustificacion == 'D') return padding + pStCadena;
  if (pChJustificacion == 'I') return pStCadena + padding;
  throw Error("Justificación inválida para la función CorregirLongitud");
}

std::string TDtmGnLibre::SentenciaWhere(const std::string& statement) {
  const size_t where = FindText(statement, "WHERE");
  if (where == std::string::npos) return {};
  size_t end = FindText(statement, "ORDER BY");
  if (end == std::string::npos) end = FindText(statement, "GROUP BY");
  if (end == std::string::npos) end = statement.size();
  // An end found before WHERE would make the unsigned length end - where wrap around.
  if (end <= where) return {};
  // The blank that separates the condition from what follows is not part of it.
  if (static_cast<unsigned char>(statement[end - 1]) <= ' ') --end;
  return statement.substr(where, end - where);
}

std::string TDtmGnLibre::SentenciaWhere(const TClientDataSet& pQry) {
  return SentenciaWhere(pQry.CommandText());
}

// The statement is changed while the dataset is closed, and reopening runs the new one. Everything
// from ORDER BY on is cut first, so repeated calls replace the order instead of stacking clauses;
// a blank pStFiltro leaves the statement unordered.
void TDtmGnLibre::VerOrden(TClientDataSet& pQuery, const std::string& pStFiltro) {
  pQuery.Close();
  std::string statement = pQuery.CommandText();
  const size_t order = FindText(statement, "ORDER BY");
  if (order != std::string::npos) statement.erase(order);
  if (!Trim(pStFiltro).empty()) statement += " ORDER BY " + pStFiltro;
  pQuery.SetCommandText(statement);
  pQuery.Open();
}

}  // namespace quorix
