#include "engine/frequency.h"

namespace quorix {

namespace {

// The complete quarter before the one of `s`.
TPeriodo TrimestreAnterior(TDateTime s) {
  const DateParts p = DecodeDate(s);
  const int trimestre = (p.month - 1) / 3;  // 0..3
  if (trimestre == 0) return {EncodeDate(p.year - 1, 10, 1), EncodeDate(p.year - 1, 12, 31)};
  const int primerMes = (trimestre - 1) * 3 + 1;
  const int ultimoMes = primerMes + 2;
  return {EncodeDate(p.year, primerMes, 1),
          EncodeDate(p.year, ultimoMes, DaysInMonth(p.year, ultimoMes))};
}

// The complete half-year before the one of `s`.
TPeriodo SemestreAnterior(TDateTime s) {
  const DateParts p = DecodeDate(s);
  if (p.month <= 6) return {EncodeDate(p.year - 1, 7, 1), EncodeDate(p.year - 1, 12, 31)};
  return {EncodeDate(p.year, 1, 1), EncodeDate(p.year, 6, 30)};
}

}  // namespace

TPeriodo CalcularPeriodo(const Variant& tfrMedi, const std::function<TDateTime()>& fechaServidor,
                         TDateTime fechaCliente, const TPeriodo& anterior) {
  if (tfrMedi.IsEmptyOrNull()) return {fechaCliente, fechaCliente};
  const std::string code = tfrMedi.AsString();
  if (code == "D") {
    const TDateTime inicio = fechaServidor();
    return {inicio, fechaServidor()};
  }
  if (code == "S") {
    // From the Friday of the current week (weeks counted from Sunday) to the Friday after it.
    const TDateTime s = fechaServidor();
    const TDateTime inicio = s - DayOfWeek(fechaServidor()) + 6;
    return {inicio, inicio + 7};
  }
  if (code == "M") {
    const DateParts c = DecodeDate(fechaCliente);
    return {EncodeDate(c.year, c.month, 1), fechaCliente};
  }
  if (code == "T") return TrimestreAnterior(fechaServidor());
  if (code == "E") return SemestreAnterior(fechaServidor());
  if (code == "A") {
    const int year = DecodeDate(fechaServidor()).year;
    return {EncodeDate(year - 1, 1, 1), EncodeDate(year - 1, 12, 31)};
  }
  return anterior;
}

}  // namespace quorix
