// Number helpers of TDtmGnLibre.
#include <cmath>

#include "data/gn_libre.h"
#include "platform/error.h"
#include "platform/format_float.h"

namespace quorix {
namespace {

void RequireFinite(long double v) {
  if (!std::isfinite(v)) throw ConvertError("Invalid floating point operation");
}

}  // namespace

long double TDtmGnLibre::RedondearFloat(long double pExNumero, int16_t pSmPotenciaDiez) const {
  // The power of ten is computed in single precision, as the module always did.
  const float p = std::pow(10.0f, static_cast<float>(pSmPotenciaDiez));
  const long double q = pExNumero / p;
  // A very negative power makes p zero in single precision, and the quotient is then infinite or
  // no number.
  RequireFinite(q);
  const long double whole = std::trunc(q);
  // 1250 with power 2 gives q = 12.5, so 13 and 1300. The fraction of a negative q is never
  // positive, so it adds nothing.
  const long double result = p * (whole + (q - whole >= 0.5L ? 1 : 0));
  // A power such as 39 overflows p to infinity, which can leave q finite, so the product needs its
  // own check.
  RequireFinite(result);
  return result;
}

double TDtmGnLibre::RedondearValor(double pNumeroARedondear, double pNumeroDeRedondeo,
                                   int pTipoRedondeo) const {
  // Tested before the step, so an unknown type is reported even when the step is 0.
  if (pTipoRedondeo < 0 || pTipoRedondeo > 2)
    throw Error("Tipo de redondeo inválido para la función RedondearValor");
  if (pNumeroDeRedondeo == 0) throw ConvertError("Floating point division by zero");
  const double q = pNumeroARedondear / pNumeroDeRedondeo;
  RequireFinite(q);
  const double whole = std::trunc(q);
  const double fraction = q - whole;
  // A whole or negative quotient has no positive fraction and is multiplied back without rounding,
  // whatever the type.
  if (!(fraction > 0)) return pNumeroDeRedondeo * q;
  // Type 2 keeps this value. For 18 in steps of 5 the quotient is 3.6: types 0 and 1 give 20, type
  // 2 gives 15.
  double rounded = whole;
  if (pTipoRedondeo == 0) rounded = whole + (fraction >= 0.5 ? 1 : 0);
  if (pTipoRedondeo == 1) rounded = whole + 1;
  return pNumeroDeRedondeo * rounded;
}

long double TDtmGnLibre::RedondearVenez(long double pExNumero) const {
  RequireFinite(pExNumero);
  long double x = pExNumero;
  const long double whole = std::trunc(x);
  const long double cents = (x - whole) * 100;
  // The part beyond the cents is first rounded to tenths of a cent, and that digit decides: 1.2346
  // has 23.46 cents, 4.6 tenths become 5, and x goes up to 1.24, although the third decimal is 4.
  const long double tenth = std::nearbyint((cents - std::trunc(cents)) * 10);
  if (tenth >= 5) x = whole + (std::trunc(cents) + 1) / 100;
  const long double scaled = x * 100;
  return (std::trunc(scaled) + std::trunc(scaled - std::trunc(scaled)) * 2) / 100;
}

long double TDtmGnLibre::FormatearFloat(const std::string& pStFormato,
                                        long double pExNumero) const {
  std::string text = FormatFloat(pStFormato, pExNumero);
  // With a mask such as "#,##0.00" the text can be 1,234.50, and its commas would stop it from
  // being read back as a number.
  if (pStFormato.find(',') != std::string::npos) std::erase(text, ',');
  return StrToFloat(text);
}

std::string TDtmGnLibre::FormatFloatDef(const std::string& Format, const Variant& Value,
                                        long double Default) const {
  // Testing first means a value that is no number selects the default instead of throwing.
  return FormatFloat(Format, EsNumero(Value) ? Value.AsExtended() : Default);
}

std::string TDtmGnLibre::FStFormatearFlotante(long double PExValFlot) const {
  std::string text = FloatToStr(PExValFlot, 15);
  const size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return text;
}

std::string TDtmGnLibre::FormatearNumero(long double pExNumero, const std::string& pStSeparador,
                                         int16_t pSmDecimales) const {
  const int decimals = pSmDecimales < 0 ? 0 : pSmDecimales;
  const std::string fixed = FormatFixed(pExNumero, decimals);  // ConvertError for inf / NaN
  // Without a point the position is npos, and substr then takes the whole text.
  const size_t point = fixed.find('.');
  const std::string whole = fixed.substr(0, point);
  std::string digits = point == std::string::npos ? "" : fixed.substr(point + 1);
  // Also covers an empty fraction. With two decimals and "," as separator, 12 gives 12,0 while
  // 12.5 gives 12,50.
  if (digits.find_first_not_of('0') == std::string::npos) digits = "0";  // a lone zero
  return whole + pStSeparador + digits;
}

bool TDtmGnLibre::EsNumero(const Variant& v) const {
  try {
    // The conversion itself is the test; its result is not needed.
    const double d = v.AsDouble();
    (void)d;
    return true;
  } catch (const VariantError&) {
    return false;
  } catch (const ConvertError&) {
    return false;
  }
}

// Unlike EsNumero, this has no handler for ConvertError.
bool TDtmGnLibre::EsFecha(const Variant& v) const {
  try {
    v.AsDateTime();
    return true;
  } catch (const VariantError&) {
    return false;
  }
}

Variant TDtmGnLibre::IntersecRangNum(const Variant& pVrRango1Izq, const Variant& pVrRango1Der,
                                     const Variant& pVrRango2Izq,
                                     const Variant& pVrRango2Der) const {
  // References pick one of the arguments, so the result holds the caller's own variant, not its
  // converted number.
  const Variant& left =
      pVrRango1Izq.AsExtended() >= pVrRango2Izq.AsExtended() ? pVrRango1Izq : pVrRango2Izq;
  const Variant& right =
      pVrRango1Der.AsExtended() <= pVrRango2Der.AsExtended() ? pVrRango1Der : pVrRango2Der;
  // Ranges that only touch still intersect: 1 to 3 and 3 to 9 give [3, 3], while 1 to 2 and 4 to 9
  // give two Nulls.
  if (left.AsExtended() > right.AsExtended()) return VarArrayOf({Variant::Null(), Variant::Null()});
  return VarArrayOf({left, right});
}

}  // namespace quorix
