#pragma once
// TDato: one element of the panel's grid model, one variable or indicator with its goals,
// values and codes.

#include <string>

#include "platform/variant.h"

namespace quorix {

struct TDato {
  std::string TipIndi;  // "V" variable, "I" indicator
  std::string CodIndi;
  std::string NomIndi;
  Variant MetMini;      // minimum goal, null when not set
  Variant MetSati;      // satisfactory goal, null when not set
  Variant ValAnte;      // previous value, a float or null
  Variant ValActu;      // current value, a float or null
  std::string IndComp;  // comparison code: "PA" "PD" "PI" "NA" "ND" "NI" "U" or empty
  std::string IndEsta;  // status code: "R" "A" "V" "Z"
  Variant NatIndi;      // nature: "P", "N", other or null
  std::string IniModi;  // module initials, empty for indicators
  // Chosen for the comparison chart. Lives with the row so that sorting by the check column
  // keeps the choice; every load and every other sort clears it.
  bool Marcado = false;
};

}  // namespace quorix
