#pragma once
// The calculation period of a frequency type code (TFR_MEDI): what a variable's base SQL
// receives as its start and end.

#include <functional>

#include "platform/date_time.h"
#include "platform/variant.h"

namespace quorix {

struct TPeriodo {
  TDateTime inicio;
  TDateTime fin;
  friend bool operator==(const TPeriodo&, const TPeriodo&) = default;
};

// Derives the period of `tfrMedi` (a TFR_MEDI value; null or empty = no code). `fechaServidor`
// is called each time a rule needs the server's date ("D" and "S" call it twice, "T", "E" and
// "A" once, the others never); `fechaCliente` is the local date without time of day. A code
// outside the known letters returns `anterior` unchanged. Codes are compared exactly.
// Throws what `fechaServidor` throws.
TPeriodo CalcularPeriodo(const Variant& tfrMedi, const std::function<TDateTime()>& fechaServidor,
                         TDateTime fechaCliente, const TPeriodo& anterior);

}  // namespace quorix
