#pragma once
// TDtmGnLibre: the suite's general library module of date, number and text helpers. Dates are
// TDateTime values; results of the date builders are at midnight. Helpers given a unit, action
// or type letter they do not know raise the module's message; parts that give no real date raise
// InvalidDateError; numbers that cannot be formatted or converted raise ConvertError.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/variant.h"

namespace quorix {

class TClientDataSet;

class TDtmGnLibre {
 public:
  // `clock` drives the stopwatches; `settings_file` is read by VersionMSSQL and FechaServidor.
  explicit TDtmGnLibre(const IClock& clock,
                       std::filesystem::path settings_file = DefaultSettingsFile());
  // QUORIX_HOME/Version/quorix.ini.
  static std::filesystem::path DefaultSettingsFile();

  // ---- dates (gn_libre_dates.cpp) ----

  // Adds `pSmCantidad` units to the date (after one day more when `pBoAjusteUnDia`): "A"/"Y"
  // years and "M" months through EncodeDateC (time of day dropped), "D" days and "S" weeks
  // (time kept); letter case ignored. Throws Error("Unidad de Tiempo inválida para la función
  // SumaAFecha") for any other unit, InvalidDateError when the result is no real date.
  TDateTime SumaAFecha(int16_t pSmCantidad, char pChUnidad, TDateTime pTDFecha,
                       bool pBoAjusteUnDia) const;
  // SumaAFecha, except that days on the commercial calendar ("C") also skip every 31st met from
  // the (adjusted) start through the plain result.
  TDateTime SumaAFechaComerc(int16_t pSmCantidad, char pChUnidad, TDateTime pTDFecha,
                             bool pBoAjusteUnDia, char pChTipoCalen) const;
  // A date from parts that may be out of range: the month wraps into the year, and a day past
  // the end of the month is clamped to its last day (29 February when EsBisiesto, 28 when the
  // year has no 29 February). Throws InvalidDateError for day 0 or below, a day above 31, or a
  // year outside 1..9999.
  TDateTime EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia) const;
  // True when the year is divisible by 4.
  bool EsBisiesto(int16_t Year) const;
  // Parts of the date; InvalidDateError outside years 1..9999.
  int16_t Year(TDateTime pTDFecha) const;
  int16_t Month(TDateTime pTDFecha) const;
  int16_t Day(TDateTime pTDFecha) const;
  TDateTime EneroPrimero(TDateTime pDTFecha) const;
  TDateTime DiciembreUltimo(TDateTime pDTFecha) const;
  TDateTime PrimerDiaDelMes(TDateTime pDTFecha) const;
  TDateTime UltimoDiaDelMes(TDateTime pDTFecha) const;
  // Days between two dates: "A" actual (whole days of the difference, plus 1), "C" commercial
  // (360-day year of 30-day months); 0 for any other calendar.
  int32_t DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                    const std::string& pStTipoDeCalentario) const;
  // As DiasEntre, with "A" = whole part of (end - start + 1) and a commercial start day changed
  // only from 31 to 30.
  int32_t DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                          const std::string& pStTipoDeCalentario) const;
  // Adds to the time of day ("H", "M", "S", "L" = milliseconds, any case) with carries and
  // borrows; the result is a time of day without date. Throws Error("Unidad de Tiempo inválida
  // para la función SumaATiempo") for another unit, InvalidDateError when the hour leaves 0..23.
  TDateTime SumaATiempo(int16_t pSmCantidad, char pChUnidad, TDateTime pTDTiempo) const;
  // Stopwatches 0..255: action "I" records and returns the current time, "R" returns the time
  // passed since then. Throws Error("Accion inválida para la función Cronometro") otherwise.
  TDateTime Cronometro(uint8_t pByCronometro, char pChAccion);
  TDateTime IniciarCronometro(uint8_t pByCronometro);
  TDateTime GetTiempoCronometro(uint8_t pByCronometro);
  // "1D:2H:3M:4S." for the whole milliseconds between the two times (either order).
  std::string TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) const;
  // The date with the format mask in lower case (platform/format_date.h).
  std::string FormatearFecha(TDateTime pTDFecha, const std::string& pStFormato) const;
  // The date with the format "Formato" of section "FormatoFechaServidor" of the settings file.
  // Throws Error("No se ha configurado un formato para fecha de servidor") when none is set.
  std::string FechaServidor(TDateTime pDTFecha) const;
  // The integer "MSSQL" of section "VERSION" of the settings file, 65 when missing.
  int32_t VersionMSSQL() const;

  // ---- numbers (gn_libre_numbers.cpp) ----

  long double RedondearFloat(long double pExNumero, int16_t pSmPotenciaDiez) const;
  // pTipoRedondeo: 0 half up, 1 up, 2 down. Throws ConvertError for a step of 0 and
  // Error("Tipo de redondeo inválido para la función RedondearValor") for another type.
  double RedondearValor(double pNumeroARedondear, double pNumeroDeRedondeo,
                        int pTipoRedondeo) const;
  long double RedondearVenez(long double pExNumero) const;
  // The number formatted with the mask and read back; thousands separators of the mask are
  // dropped before reading. Throws ConvertError when the text is no number.
  long double FormatearFloat(const std::string& pStFormato, long double pExNumero) const;
  // `Value` with the mask when EsNumero(Value), else `Default`.
  std::string FormatFloatDef(const std::string& Format, const Variant& Value,
                             long double Default) const;
  // Shortest text of the number with its first "," replaced by ".".
  std::string FStFormatearFlotante(long double PExValFlot) const;
  // Whole-number text + separator (when not empty) + pSmDecimales decimal digits ("0" when the
  // fraction is zero). The number is first rounded half away from zero to pSmDecimales.
  std::string FormatearNumero(long double pExNumero, const std::string& pStSeparador,
                              int16_t pSmDecimales) const;
  bool EsNumero(const Variant& v) const;
  // Only a variant conversion error counts as false; other errors propagate.
  bool EsFecha(const Variant& v) const;
  // Two-element array [max of the left ends, min of the right ends]; both Null when empty.
  // Throws VariantError for ends that are not numbers.
  Variant IntersecRangNum(const Variant& pVrRango1Izq, const Variant& pVrRango1Der,
                          const Variant& pVrRango2Izq, const Variant& pVrRango2Der) const;

  // ---- texts (gn_libre_texts.cpp) ----

  // "ENERO".."DICIEMBRE" with type "C", else "ENE".."DIC"; "" for a month outside 1..12.
  std::string NombreMes(int16_t pSmMes, char pChTipo) const;
  std::vector<std::string> SepararPalabras(const std::string& pStFrase) const;
  // Fits the text to pSmLongitud characters: a longer text keeps its first ("D") or last ("I")
  // characters; a shorter one is padded with pStRelleno (one character) on the left ("D") or
  // right ("I"). Throws Error for another letter when it is needed, or a fill that is not one
  // character.
  std::string CorregirLongitud(int16_t pSmLongitud, const std::string& pStCadena,
                               char pChTruncamiento, const std::string& pStRelleno,
                               char pChJustificacion) const;
  // The condition of a statement: from "WHERE" (any case) up to "ORDER BY", else "GROUP BY",
  // else the end, without the blank just before that point; "" without "WHERE".
  static std::string SentenciaWhere(const std::string& statement);
  // The condition of the dataset's statement, as above.
  static std::string SentenciaWhere(const TClientDataSet& pQry);
  // Closes the query, cuts its statement before "ORDER BY" (any case), appends " ORDER BY " and
  // the order when that is not blank, and opens it again. Throws what the open throws.
  static void VerOrden(TClientDataSet& pQuery, const std::string& pStFiltro);

 private:
  const IClock& clock_;
  std::filesystem::path settings_file_;
  std::array<TDateTime, 256> cronometros_{};
};

}  // namespace quorix
