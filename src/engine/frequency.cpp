#include "engine/frequency.h"

#include "data/gn_libre.h"
#include "platform/clock.h"

namespace quorix {

namespace {

// The date helpers of the general library; the stopwatches and settings are not used here.
const TDtmGnLibre& GnLibre() {
  static const SystemClock clock;
  static const TDtmGnLibre lib(clock);
  return lib;
}

// The complete quarter before the one of `s`.
TPeriodo TrimestreAnterior(TDateTime s) {
  const TDtmGnLibre& g = GnLibre();
  const int16_t ano = g.Year(s);
  switch ((g.Month(s) - 1) / 3) {
    case 0:
      return {g.EncodeDateC(ano - 1, 10, 1), g.DiciembreUltimo(g.SumaAFecha(-1, 'A', s, false))};
    case 1: return {g.EneroPrimero(s), g.EncodeDateC(ano, 3, 31)};
    case 2: return {g.EncodeDateC(ano, 4, 1), g.EncodeDateC(ano, 6, 30)};
    default: return {g.EncodeDateC(ano, 7, 1), g.EncodeDateC(ano, 9, 30)};
  }
}

// The complete half-year before the one of `s`.
TPeriodo SemestreAnterior(TDateTime s) {
  const TDtmGnLibre& g = GnLibre();
  const int16_t ano = g.Year(s);
  if (g.Month(s) <= 6) {
    return {g.EncodeDateC(ano - 1, 7, 1), g.DiciembreUltimo(g.SumaAFecha(-1, 'A', s, false))};
  }
  return {g.EneroPrimero(s), g.EncodeDateC(ano, 6, 30)};
}

// The complete year before the one of `s`.
TPeriodo AnoAnterior(TDateTime s) {
  const TDtmGnLibre& g = GnLibre();
  const TDateTime anterior = g.SumaAFecha(-1, 'A', s, false);
  return {g.EneroPrimero(anterior), g.DiciembreUltimo(anterior)};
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
  if (code == "M") return {GnLibre().PrimerDiaDelMes(fechaCliente), fechaCliente};
  if (code == "T") return TrimestreAnterior(fechaServidor());
  if (code == "E") return SemestreAnterior(fechaServidor());
  if (code == "A") return AnoAnterior(fechaServidor());
  return anterior;
}

}  // namespace quorix
