#pragma once
// A number written out in Spanish words, as report texts and cheques print amounts.

#include <string>

namespace quorix {

// The largest magnitude ValorEscrito writes out.
inline constexpr long double kValorEscritoMaximo = 999999999999.99L;

// Writes `pExValor` in lower-case Spanish words followed by its cents as " con NN/100".
// The value is first rounded to cents (halves away from zero). Wording:
//   0 "cero"; 1 "uno"; 15 "quince"; 16 "dieciséis"; 21 "veintiuno"; 22 "veintidós"; 31 "treinta y
//   uno"; 100 "cien"; 101 "ciento uno"; 500 "quinientos"; 1000 "mil" (never "un mil"); 1001 "mil
//   uno"; 21000 "veintiún mil"; 31000 "treinta y un mil"; 100000 "cien mil"; 1000000 "un millón";
//   2000000 "dos millones"; 1000000000 "mil millones"; 21000000000 "veintiún mil millones".
// "uno" is shortened to "un" (and "veintiuno" to "veintiún") before "mil" and "millón"/"millones";
// the feminine "una" is never used, the words count an amount of money (a masculine unit).
// Negative values start with "menos "; a value that rounds to zero cents has no sign.
// Example: -1234.5 gives "menos mil doscientos treinta y cuatro con 50/100".
// Throws Error for a value that is not finite or whose magnitude exceeds kValorEscritoMaximo.
std::string ValorEscrito(long double pExValor);

}  // namespace quorix
