// Date and time helpers of TDtmGnLibre.
#include <cmath>
#include <cstdlib>

#include "data/gn_libre.h"
#include "platform/error.h"
#include "platform/format_date.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace quorix {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Changes only a to z; other characters pass through, so the callers' letter tests reject them.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Rounds down instead of toward zero, so borrows work: FloorDiv(-5, 1000) is -1, which leaves a
// remainder of 995.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// A date from parts that may be out of range (the rule of EncodeDateC), on wide integers so that
// sums of a year or month and a quantity cannot overflow.
TDateTime EncodeClamped(int64_t year, int64_t month, int64_t day) {
  // Month 14 of 2023 gives k = 1, so February 2024; day 31 then becomes 29. Month 24 gives k = 1
  // and stays December.
  if (month > 12) {
    const int64_t k = (month - 1) / 12;
    month -= 12 * k;
    year += k;
  } else if (month < 1) {
    // Month 0 gives k = 1, December of the year before; month -12 gives k = 2, December two years
    // before.
    const int64_t k = (12 - month) / 12;
    month += 12 * k;
    year -= k;
  }
  // Checked after the month has wrapped, so the final year counts, and the narrowing to int below
  // cannot lose anything.
  if (day < 1 || day > 31 || year < 1 || year > 9999) throw InvalidDateError();
  const int y = static_cast<int>(year), m = static_cast<int>(month);
  int d = static_cast<int>(day);
  if (m == 2 && d >= 29) {
    // Leap years count as every fourth year; where the calendar has no 29 February (1900, 2100)
    // the day is the 28th, so that the result is always a real date.
    d = y % 4 == 0 && IsLeapYear(y) ? 29 : 28;
  } else if ((m == 4 || m == 6 || m == 9 || m == 11) && d == 31) {
    d = 30;
  }
  return EncodeDate(y, m, d);
}

// The day number of the date (its whole days) and its time of day.
double DayNumber(TDateTime d) {
  const DateParts p = DecodeDate(d);  // also refuses values that are no date
  // Encoding the parts again drops the time of day and leaves a whole number.
  return EncodeDate(p.year, p.month, p.day).Value();
}

// The date `days` days later at the same time of day.
TDateTime AddDays(TDateTime d, int64_t days) {
  const TimeParts t = DecodeTime(d);
  const double day = DayNumber(d) + static_cast<double>(days);
  const double time = EncodeTime(t.hour, t.minute, t.second, t.millisecond).Value();
  // Before day 0 the time of day is still a positive share, written as a larger negative fraction.
  // One day before 0.25 (06:00) is -1.25, not -0.75.
  const TDateTime result(day >= 0 ? day + time : day - time);
  DecodeDate(result);  // InvalidDateError beyond year 9999 or before year 1
  return result;
}

bool IsLastOfFebruary(int year, int month, int day) {
  return month == 2 && day == DaysInMonth(year, 2);
}

// The commercial (30/360) day count of DiasEntre and DiasEntreConsol.
int32_t Commercial(TDateTime ini, TDateTime fin, bool consol) {
  const DateParts a = DecodeDate(ini);
  const DateParts b = DecodeDate(fin);
  // The 31st and the last day of February both count as day 30.
  const auto end_rule = [](int year, int month, int day) {
    return day == 31 || IsLastOfFebruary(year, month, day) ? 30 : day;
  };
  // The extra day counts both ends: 1 to 31 January gives 30 - 1 + 1 = 30.
  int d1 = a.day, d2 = b.day, extra = 1;
  // Start on the last day of February and end on the day before the last, as from 28 February 2023
  // to 28 February 2024. Both days become 30 and no extra day is added, which gives 360. With
  // consol the start stays 28 and the result is 362; this is the only branch where consol matters.
  const bool february_case = a.month == 2 && b.month == 2 && IsLastOfFebruary(a.year, 2, a.day) &&
                             b.day == DaysInMonth(b.year, 2) - 1;
  if (february_case) {
    d2 = end_rule(b.year, 2, d2 + 1);
    d1 = consol ? (d1 == 31 ? 30 : d1) : end_rule(a.year, 2, d1);
    extra = 0;
  } else {
    // Here a start on the last of February keeps its day, while an end there becomes 30: 31
    // January to 28 February 2023 gives 30 + 0 + 1 = 31.
    if (d1 == 31) d1 = 30;
    d2 = end_rule(b.year, b.month, d2);
  }
  // The difference keeps its sign, so the order of the dates matters, unlike in
  // MillisecondsBetween.
  return (b.year - a.year) * 360 + (b.month - a.month) * 30 + (d2 - d1) + extra;
}

// Whole milliseconds between two dates, both checked to be dates.
int64_t MillisecondsBetween(TDateTime a, TDateTime b) {
  // Decoded only for the exception thrown on values that are no date.
  DecodeDate(a);
  DecodeDate(b);
  // Rounding to whole milliseconds removes the noise of the binary day fraction, which could
  // otherwise cost a full second or day in the divisions that follow.
  return std::llround(std::fabs(b - a) * static_cast<double>(kMsPerDay));
}

}  // namespace

// The clock is kept by reference and must outlive this object.
TDtmGnLibre::TDtmGnLibre(const IClock& clock, std::filesystem::path settings_file)
    : clock_(clock), settings_file_(std::move(settings_file)) {}

std::filesystem::path TDtmGnLibre::DefaultSettingsFile() { return VersionDir() / "quorix.ini"; }

TDateTime TDtmGnLibre::SumaAFecha(int16_t pSmCantidad, char pChUnidad, TDateTime pTDFecha,
                                  bool pBoAjusteUnDia) const {
  const char unit = Upper(pChUnidad);
  // Tested before any date work, so an unknown unit is reported even when the date is invalid too.
  if (unit != 'A' && unit != 'Y' && unit != 'M' && unit != 'D' && unit != 'S')
    throw Error("Unidad de Tiempo inválida para la función SumaAFecha");
  // The extra day comes before the units and can change the month they start from: 31 January 2023
  // plus one month is 28 February, but with the adjustment it is 1 March.
  const TDateTime start = pBoAjusteUnDia ? AddDays(pTDFecha, 1) : pTDFecha;
  switch (unit) {
    case 'A':
    case 'Y': {
      const DateParts p = DecodeDate(start);
      // The day is clamped in the target year: 29 February 2024 plus one year is 28 February 2025.
      return EncodeClamped(int64_t{p.year} + pSmCantidad, p.month, p.day);
    }
    case 'M': {
      const DateParts p = DecodeDate(start);
      return EncodeClamped(p.year, int64_t{p.month} + pSmCantidad, p.day);
    }
    case 'D': return AddDays(start, pSmCantidad);
    // Only 'S' gets here, because the test above has refused all other letters.
    default: return AddDays(start, int64_t{7} * pSmCantidad);
  }
}

TDateTime TDtmGnLibre::SumaAFechaComerc(int16_t pSmCantidad, char pChUnidad, TDateTime pTDFecha,
                                        bool pBoAjusteUnDia, char pChTipoCalen) const {
  const TDateTime plain = SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
  // The calendar letter must be an upper-case C, whereas the unit ignores case.
  if (Upper(pChUnidad) != 'D' || pChTipoCalen != 'C') return plain;
  // Every 31st from the (adjusted) start through the plain result is skipped as well.
  const TDateTime start = pBoAjusteUnDia ? AddDays(pTDFecha, 1) : pTDFecha;
  int64_t thirty_firsts = 0;
  // Both ends are included: 30 January plus 1 day meets the 31st once, so the result is 1
  // February. A negative quantity never enters the loop and returns the plain date. An int counter
  // can pass the largest int16_t.
  for (int k = 0; k <= pSmCantidad; ++k)
    if (DecodeDate(AddDays(start, k)).day == 31) ++thirty_firsts;
  return AddDays(plain, thirty_firsts);
}

TDateTime TDtmGnLibre::EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia) const {
  return EncodeClamped(pSmAno, pSmMes, pSmDia);
}

// True for 1900 and 2100 too, although EncodeDateC gives 28 February in those years.
bool TDtmGnLibre::EsBisiesto(int16_t Year) const { return Year % 4 == 0; }

int16_t TDtmGnLibre::Year(TDateTime pTDFecha) const {
  return static_cast<int16_t>(DecodeDate(pTDFecha).year);
}
int16_t TDtmGnLibre::Month(TDateTime pTDFecha) const {
  return static_cast<int16_t>(DecodeDate(pTDFecha).month);
}
int16_t TDtmGnLibre::Day(TDateTime pTDFecha) const {
  return static_cast<int16_t>(DecodeDate(pTDFecha).day);
}

TDateTime TDtmGnLibre::EneroPrimero(TDateTime pDTFecha) const {
  return EncodeDate(DecodeDate(pDTFecha).year, 1, 1);
}

TDateTime TDtmGnLibre::DiciembreUltimo(TDateTime pDTFecha) const {
  return EncodeDate(DecodeDate(pDTFecha).year, 12, 31);
}

TDateTime TDtmGnLibre::PrimerDiaDelMes(TDateTime pDTFecha) const {
  const DateParts p = DecodeDate(pDTFecha);
  return EncodeDate(p.year, p.month, 1);
}

TDateTime TDtmGnLibre::UltimoDiaDelMes(TDateTime pDTFecha) const {
  // The day before the first of the next month, computed without leaving year 9999.
  const DateParts p = DecodeDate(pDTFecha);
  return EncodeDate(p.year, p.month, DaysInMonth(p.year, p.month));
}

int32_t TDtmGnLibre::DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                               const std::string& pStTipoDeCalentario) const {
  // Order does not matter and part days are dropped before the 1 is added: 1 to 3 January at
  // midnight gives 3, and 18:00 to 06:00 the next day gives 1.
  if (pStTipoDeCalentario == "A")
    return static_cast<int32_t>(MillisecondsBetween(pDTFechaIni, pDTFechaFin) / kMsPerDay + 1);
  if (pStTipoDeCalentario == "C") return Commercial(pDTFechaIni, pDTFechaFin, false);
  // Any other calendar, a lower-case letter included, gives 0 without checking the dates.
  return 0;
}

int32_t TDtmGnLibre::DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                                     const std::string& pStTipoDeCalentario) const {
  if (pStTipoDeCalentario == "A") {
    DecodeDate(pDTFechaIni);
    DecodeDate(pDTFechaFin);
    // Keeps the sign: from 3 back to 1 January gives -2 + 1 = -1, where DiasEntre gives 3.
    return static_cast<int32_t>(std::trunc(pDTFechaFin - pDTFechaIni + 1));
  }
  if (pStTipoDeCalentario == "C") return Commercial(pDTFechaIni, pDTFechaFin, true);
  return 0;
}

TDateTime TDtmGnLibre::SumaATiempo(int16_t pSmCantidad, char pChUnidad, TDateTime pTDTiempo) const {
  const TimeParts t = DecodeTime(pTDTiempo);
  int64_t h = t.hour, m = t.minute, s = t.second, ms = t.millisecond;
  switch (Upper(pChUnidad)) {
    case 'H': h += pSmCantidad; break;
    case 'M': m += pSmCantidad; break;
    case 'S': s += pSmCantidad; break;
    case 'L': ms += pSmCantidad; break;
    default: throw Error("Unidad de Tiempo inválida para la función SumaATiempo");
  }
  // Carries and borrows: 1000 ms, 60 s, 60 min.
  s += FloorDiv(ms, 1000);
  // Each unit hands its carry up before it is reduced, smallest unit first. 10:00:00.000 less 1 ms
  // goes through ms = 999, s = 59 and m = 59 to 09:59:59.999.
  ms -= FloorDiv(ms, 1000) * 1000;
  m += FloorDiv(s, 60);
  s -= FloorDiv(s, 60) * 60;
  h += FloorDiv(m, 60);
  m -= FloorDiv(m, 60) * 60;
  // The hour does not wrap around midnight: 23:30 plus 45 minutes reaches hour 24 and throws.
  if (h < 0 || h > 23) throw InvalidDateError();
  return EncodeTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
                    static_cast<int>(ms));
}

TDateTime TDtmGnLibre::Cronometro(uint8_t pByCronometro, char pChAccion) {
  if (pChAccion == 'I') {
    // The index type ends at 255, so it always fits the array of 256. Starting a running stopwatch
    // again overwrites its start time.
    cronometros_[pByCronometro] = clock_.Now();
    return cronometros_[pByCronometro];
  }
  // Reading leaves the start time in place, so the stopwatch runs on and can be read again.
  if (pChAccion == 'R') return TDateTime(clock_.Now() - cronometros_[pByCronometro]);
  throw Error("Accion inválida para la función Cronometro");
}

TDateTime TDtmGnLibre::IniciarCronometro(uint8_t pByCronometro) {
  return Cronometro(pByCronometro, 'I');
}

TDateTime TDtmGnLibre::GetTiempoCronometro(uint8_t pByCronometro) {
  return Cronometro(pByCronometro, 'R');
}

std::string TDtmGnLibre::TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) const {
  // Each division takes out the largest unit left: 93,784,000 ms is 1 day, 2 hours, 3 minutes and
  // 4 seconds. A rest below one second is dropped.
  int64_t ms = MillisecondsBetween(pDtHorInic, pDtHorFina);
  const int64_t days = ms / kMsPerDay;
  ms %= kMsPerDay;
  const int64_t hours = ms / 3'600'000;
  ms %= 3'600'000;
  const int64_t minutes = ms / 60'000;
  ms %= 60'000;
  const int64_t seconds = ms / 1000;
  return std::to_string(days) + "D:" + std::to_string(hours) + "H:" + std::to_string(minutes) +
         "M:" + std::to_string(seconds) + "S.";
}

std::string TDtmGnLibre::FormatearFecha(TDateTime pTDFecha, const std::string& pStFormato) const {
  return FormatDateTime(LowerCase(pStFormato), pTDFecha);
}

std::string TDtmGnLibre::FechaServidor(TDateTime pDTFecha) const {
  const std::string format =
      IniFile(settings_file_).ReadString("FormatoFechaServidor", "Formato", "");
  // Trimming serves only this test; the format is then used exactly as configured, without the
  // lower-casing of FormatearFecha.
  if (Trim(format).empty()) throw Error("No se ha configurado un formato para fecha de servidor");
  return FormatDateTime(format, pDTFecha);
}

int32_t TDtmGnLibre::VersionMSSQL() const {
  return IniFile(settings_file_).ReadInteger("VERSION", "MSSQL", 65);
}

}  // namespace quorix
