#pragma once
// The field list of the group update: one entry per updatable field of a dataset, built once at
// the first showing of a maintenance window and kept in its list `Lista`.

#include <string>
#include <vector>

#include "data/dataset.h"

namespace quorix {

// One updatable field.
struct TArregloCampos {
  std::string lStNombCampo;  // the field's name, as the dataset has it
  std::string lStDescCampo;  // its display label
  std::string lStTipoCampo;  // "S" text, "N" small integer, integer or float, "D" date-time, or ""
  std::string lStValoCampo;  // the value; empty when the list is built
  friend bool operator==(const TArregloCampos&, const TArregloCampos&) = default;
};

// The type letter of a field type.
std::string GnUpdateTypeLetter(FieldType type);

// Appends one entry per field of `pQuery`, in field order, leaving out calculated and lookup
// fields and the company and audit columns (COD_EMPR, ACT_USUA, ACT_HORA, ACT_ESTA, ADJ_GUID,
// CAS_CONT). `pBoUpperCase` is accepted and not used.
void PLsGn_GenerarEstructura(const TDataSet& pQuery, std::vector<TArregloCampos>& pLstCampos,
                             bool pBoUpperCase);
// Empties the list.
void PLsGn_LiberarEstructura(std::vector<TArregloCampos>& pLstCampos);

}  // namespace quorix
