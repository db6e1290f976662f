/*
 * Writes an amount in Spanish words by splitting it at the millions, then the thousands, then the
 * hundreds, and wording each part with the same helpers. ValorEscrito rounds to an integer count
 * of cents first, so the words and the fraction come from one number. The helpers pass down a flag
 * that shortens a trailing one before "mil" or "millones".
 */
#include "framework/report/valor_escrito.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/error.h"

namespace quorix {
namespace {

constexpr const char* kUnits[] = {
    "cero",         "uno",         "dos",        "tres",        "cuatro",     "cinco",
    "seis",         "siete",       "ocho",       "nueve",       "diez",       "once",
    "doce",         "trece",       "catorce",    "quince",      "dieciséis",  "diecisiete",
    "dieciocho",    "diecinueve",  "veinte",     "veintiuno",   "veintidós",  "veintitrés",
    "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
// Indexed by the tens digit; the first three are blank because BelowHundred takes numbers under 30
// from kUnits.
constexpr const char* kTens[] = {"",          "",        "",        "treinta", "cuarenta",
                                 "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
constexpr const char* kHundreds[] = {
    "",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
    "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

// 1..99; `shortOne` writes the "un" form of a trailing one (before "mil" or "millón").
std::string BelowHundred(int n, bool shortOne) {
  if (n < 30) {
    if (shortOne && n == 1) return "un";
    if (shortOne && n == 21) return "veintiún";
    return kUnits[n];
  }
  std::string words = kTens[n / 10];
  // Recurses once at most, since a single digit is under 30: 31 gives "treinta y un" with
  // `shortOne`, else "treinta y uno".
  if (n % 10 != 0) words += " y " + BelowHundred(n % 10, shortOne);
  return words;
}

// 1..999.
std::string BelowThousand(int n, bool shortOne) {
  // Must come before the table, whose entry for 1 is "ciento", as in "ciento uno".
  if (n == 100) return "cien";
  std::string words = kHundreds[n / 100];
  if (n % 100 != 0) {
    if (!words.empty()) words += ' ';
    words += BelowHundred(n % 100, shortOne);
  }
  return words;
}

void Append(std::string& words, const std::string& part) {
  if (part.empty()) return;
  if (!words.empty()) words += ' ';
  words += part;
}

// high × scale + rest: `one` for a single scale ("mil", "un millón"), else the words of `high`
// followed by `many`; then the words of `rest`.
template <typename HighWords, typename RestWords>
std::string Scaled(int high, int rest, const char* one, const char* many, HighWords highWords,
                   RestWords restWords) {
  std::string words;
  if (high == 1) {
    words = one;
  } else if (high > 1) {
    words = highWords(high) + many;
  }
  // When both parts are zero the result is empty, which is why Whole handles zero itself.
  if (rest != 0) Append(words, restWords(rest));
  return words;
}

// 1..999999, "mil" alone for exactly one thousand.
std::string BelowMillion(int n, bool shortOne) {
  // The thousands are always shortened, the rest only if the caller asks: 21021 gives "veintiún
  // mil veintiuno".
  return Scaled(
      n / 1000, n % 1000, "mil", " mil", [](int h) { return BelowThousand(h, true); },
      [shortOne](int r) { return BelowThousand(r, shortOne); });
}

std::string Whole(std::int64_t n) {
  if (n == 0) return kUnits[0];
  return Scaled(
      static_cast<int>(n / 1000000), static_cast<int>(n % 1000000), "un millón", " millones",
      [](int h) { return BelowMillion(h, true); }, [](int r) { return BelowMillion(r, false); });
}

}  // namespace

std::string ValorEscrito(long double pExValor) {
  if (!std::isfinite(pExValor)) throw Error("ValorEscrito: el valor no es un número.");
  const long double cents = std::round(std::fabs(pExValor) * 100.0L);
  // `cents` is a whole number, so the half cent of slack absorbs any inexactness in the limit
  // without admitting one cent more.
  if (cents > kValorEscritoMaximo * 100.0L + 0.5L) {
    throw Error("ValorEscrito: el valor está fuera del rango que se puede escribir en letras.");
  }
  // Safe from overflow only after the range check, which keeps the count under 10^14.
  const auto total = static_cast<std::int64_t>(cents);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, " con %02d/100", static_cast<int>(total % 100));
  std::string words = Whole(total / 100) + fraction;
  if (pExValor < 0 && total != 0) words = "menos " + words;
  return words;
}

}  // namespace quorix
