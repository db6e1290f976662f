#pragma once
// The employee filters of query by example: contract status letters, the contract grid over
// NM_CONTR and the personal-data grid over BI_EMPLE, and the filter each value adds.

#include <array>
#include <string>

#include "components/qbe/condition_reader.h"

namespace quorix {

struct QbeFilterRow {
  const char* label;   // the grid's caption
  const char* column;  // the column it filters
};

// "Cargo" COD_CARG ... "Fecha de Contrato" FEC_INGR (20 rows, NM_CONTR).
const std::array<QbeFilterRow, 20>& ContractFilterRows();
// "Nombres" NOM_EMPL ... "Estado Civil" EST_CIVI (8 rows, BI_EMPLE).
const std::array<QbeFilterRow, 8>& PersonalFilterRows();
// The status check boxes in order: captions "Activos" .. "Beneficiarios", letters "A" .. "B".
struct QbeStatusBox {
  const char* caption;
  char letter;
};
const std::array<QbeStatusBox, 5>& StatusBoxes();

// The filter values a button keeps from one use to the next.
struct QbeEmployeeFilters {
  std::string FStValorIndicador;           // chosen status letters, in the order A, I, P, J, B
  std::array<std::string, 20> contract{};  // one per contract row
  std::array<std::string, 8> personal{};   // one per personal-data row
  bool contractOn = false;                 // "Realizar Filtros" of the contract grid
  bool personalOn = false;                 // "Realizar Filtros" of the personal-data grid

  bool ContractInUse() const;  // switched on with a value
  bool PersonalInUse() const;
  // A contract filter, a personal-data filter or a status letter is in use.
  bool InUse() const { return ContractInUse() || PersonalInUse() || !FStValorIndicador.empty(); }
};

// The filter " AND " + ... that value `value` of `column` in `table` adds: the text columns are
// matched with LIKE without case, the dates (FEC_INGR, FEC_NACI) are compared as dates with the
// dates typed in `dateFormat` (DateConditionAfterColumn), a value starting with a digit is
// compared for equality, any other value is the rest of a condition after the column, read by
// the condition reader (which allows `column`). Throws ConditionError naming the row's caption.
std::string EmployeeFilter(const std::string& table, const QbeFilterRow& row,
                           const std::string& value, const std::string& dateFormat);

}  // namespace quorix
