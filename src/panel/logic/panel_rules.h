#pragma once
// The rules of the panel grid: comparison and status codes, the texts of the cells and the
// statements that list the permitted variables and indicators.

#include <string>

#include "platform/variant.h"

namespace quorix {

// The comparison code and the effective nature of a variable.
struct ComparacionVariable {
  std::string codigo;      // "PA" "PD" "PI" "NA" "ND" "NI" "U" or empty
  std::string naturaleza;  // "P", "N" or "U": the nature its status is rated with
};

// Comparison code of a variable from its current and previous values and its nature: empty
// when a value is null, "U" for a nature that is null or neither "P" nor "N", else the nature
// letter and the trend letter ("A" up, "D" down, "I" equal). Throws VariantError for values
// that are no numbers.
ComparacionVariable CompararVariable(const Variant& actual, const Variant& anterior,
                                     const Variant& naturaleza);
// Status code of a variable rated with its effective nature ("U" and "P" rate upwards, "N"
// downwards): "Z" without a current value, else "V"/"A" from the satisfactory goal, then "R"
// when the minimum goal is missed.
std::string EstatusVariable(const Variant& actual, const std::string& naturaleza,
                            const Variant& metSati, const Variant& metMini);
// Comparison code of an indicator: the nature letter and the trend letter when both values
// are present and the nature is "P" or "N"; empty otherwise.
std::string CompararIndicador(const Variant& actual, const Variant& anterior,
                              const Variant& naturaleza);
// Status code of an indicator: "Z" without a current value; "V" at or above the satisfactory
// goal, else "A"; "R" below the minimum goal.
std::string EstatusIndicador(const Variant& actual, const Variant& metSati, const Variant& metMini);

// The statements that list the permitted panel variables and indicators of the user and
// company; the user code enters them as a quoted literal.
std::string SentenciaVariables(const std::string& usuario, int empresa);
std::string SentenciaIndicadores(const std::string& usuario, int empresa);

// The text of column 0: the type, the code fitted to exactly 15 characters, then the name.
std::string TextoColumna0(const std::string& tipo, const std::string& codigo,
                          const std::string& nombre);
// The part of a column-0 text shown on screen: from its 17th character on.
std::string NombreColumna0(const std::string& texto);
// The first character of a text ("" for an empty text).
std::string PrimerCaracter(const std::string& texto);

// The percentage of change current × 100 / previous − 100, or null when either value is null
// or zero.
Variant PorcentajeCambio(const Variant& anterior, const Variant& actual);

}  // namespace quorix
