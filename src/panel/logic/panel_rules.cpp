/*
 * Turns the raw values of one variable or indicator into the codes and texts of its grid row.
 * Nothing is kept between calls, but a variable needs an order: CompararVariable first, because
 * EstatusVariable is meant to rate with the nature it returns. Indicators have their own pair of
 * functions, and their status takes no nature at all. TextoColumna0 writes a fixed-width prefix
 * that NombreColumna0 later skips by character count, so the two must change together.
 */
#include "panel/logic/panel_rules.h"

#include <cstddef>

#include "engine/engine_statements.h"

namespace quorix {
namespace {

bool Presente(const Variant& v) { return !v.IsEmptyOrNull(); }

// Compares the doubles exactly, with no tolerance, so the smallest difference counts as a trend.
// Both callers check that the values are present before they come here.
std::string Tendencia(const Variant& actual, const Variant& anterior) {
  const double a = actual.AsDouble();
  const double b = anterior.AsDouble();
  if (a > b) return "A";
  if (a < b) return "D";
  return "I";
}

std::string LetraNaturaleza(const Variant& naturaleza) {
  if (naturaleza.IsEmptyOrNull()) return "";
  const std::string n = naturaleza.AsString();
  return n == "P" || n == "N" ? n : "";
}

// Byte offset of the character at `index` (counted from 0), or the text's size past its end.
size_t OffsetCaracter(const std::string& text, size_t index) {
  size_t pos = 0;
  for (size_t n = 0; n < index && pos < text.size(); ++n) {
    // Steps over a lead byte and then its UTF-8 continuation bytes (10xxxxxx), so a character is
    // never split: in "ñA", index 1 gives offset 2.
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

size_t ContarCaracteres(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

ComparacionVariable CompararVariable(const Variant& actual, const Variant& anterior,
                                     const Variant& naturaleza) {
  ComparacionVariable r{"", "U"};
  // A missing value leaves the nature at "U" even when `naturaleza` is "N", so a variable without
  // a previous value is rated upwards.
  if (!Presente(actual) || !Presente(anterior)) return r;
  const std::string letra = LetraNaturaleza(naturaleza);
  if (letra.empty()) {
    r.codigo = "U";
    return r;
  }
  r.naturaleza = letra;
  r.codigo = letra + Tendencia(actual, anterior);
  return r;
}

std::string EstatusVariable(const Variant& actual, const std::string& naturaleza,
                            const Variant& metSati, const Variant& metMini) {
  std::string estatus = "Z";
  if (!Presente(actual)) return estatus;
  const double v = actual.AsDouble();
  const bool negativa = naturaleza == "N";
  // The satisfactory goal is strict upwards but inclusive downwards: with a goal of 90, a value of
  // 90 is "A" for "P" and "V" for "N".
  if (Presente(metSati)) {
    const double sati = metSati.AsDouble();
    estatus = (negativa ? v <= sati : v > sati) ? "V" : "A";
  }
  // Runs last so that a missed minimum overrides "V" or "A". With only this goal set, a value that
  // meets it stays "Z".
  if (Presente(metMini)) {
    const double mini = metMini.AsDouble();
    if (negativa ? v >= mini : v <= mini) estatus = "R";
  }
  return estatus;
}

std::string CompararIndicador(const Variant& actual, const Variant& anterior,
                              const Variant& naturaleza) {
  if (!Presente(actual) || !Presente(anterior)) return "";
  const std::string letra = LetraNaturaleza(naturaleza);
  if (letra.empty()) return "";
  return letra + Tendencia(actual, anterior);
}

std::string EstatusIndicador(const Variant& actual, const Variant& metSati,
                             const Variant& metMini) {
  std::string estatus = "Z";
  if (!Presente(actual)) return estatus;
  const double v = actual.AsDouble();
  // The limits differ from those of variables: with goals 90 and 60, the value 90 is "V" and 60
  // stays "A", where an upward variable gives "A" and "R".
  if (Presente(metSati)) estatus = v >= metSati.AsDouble() ? "V" : "A";
  if (Presente(metMini) && v < metMini.AsDouble()) estatus = "R";
  return estatus;
}

std::string SentenciaVariables(const std::string& usuario, int empresa) {
  return JoinLines(SqlVariablesPermitidas(usuario, empresa, kPanelLists));
}

std::string SentenciaIndicadores(const std::string& usuario, int empresa) {
  return JoinLines(SqlIndicadoresPermitidos(usuario, empresa, kPanelLists));
}

std::string TextoColumna0(const std::string& tipo, const std::string& codigo,
                          const std::string& nombre) {
  constexpr size_t kAncho = 15;
  std::string ajustado = codigo.substr(0, OffsetCaracter(codigo, kAncho));
  // Counts characters, not bytes, after the cut; padding by bytes would leave accented codes
  // short. "AB" gets 13 spaces.
  const size_t n = ContarCaracteres(ajustado);
  if (n < kAncho) ajustado.append(kAncho - n, ' ');
  return tipo + ajustado + nombre;
}

std::string NombreColumna0(const std::string& texto) {
  // 16 is a one-character type plus the 15 of the code. A shorter text gives "", since the offset
  // stops at its size.
  return texto.substr(OffsetCaracter(texto, 16));
}

std::string PrimerCaracter(const std::string& texto) {
  return texto.substr(0, OffsetCaracter(texto, 1));
}

Variant PorcentajeCambio(const Variant& anterior, const Variant& actual) {
  const double a = Presente(anterior) ? anterior.AsDouble() : 0;
  const double c = Presente(actual) ? actual.AsDouble() : 0;
  // A previous value of zero cannot be divided by, and a current zero gives null rather than -100.
  // From 50 to 60 the result is 20.
  if (a == 0 || c == 0) return Variant::Null();
  return Variant(c * 100 / a - 100);
}

}  // namespace quorix
