/*
 * Holds the fixed rows and status boxes of the employee filters and turns one row's value into a
 * piece of SQL. EmployeeFilter chooses the form by column name: a LIKE pattern for text columns, a
 * date condition for the two date columns, and an equality or a checked operator condition for the
 * rest. Every piece starts with " AND ", so it has to follow a condition already in the statement.
 */
#include "components/qbe/employee_filters.h"

#include <algorithm>

#include "components/qbe/date_condition.h"
#include "platform/text.h"

namespace quorix {

// The label is what a refused value is reported under, and the column decides how EmployeeFilter
// reads the value. A new text column must also be added to kTextColumns there, or its value is
// read as a code or an operator condition.
const std::array<QbeFilterRow, 20>& ContractFilterRows() {
  static const std::array<QbeFilterRow, 20> rows = {{
      {"Cargo", "COD_CARG"},
      {"Centro de Costo", "COD_CCOS"},
      {"Centro de Trabajo", "COD_CENP"},
      {"Area de Riesgo", "COD_AREA"},
      {"Grupo de Prototipos", "COD_GPRO"},
      {"Clase de Nómina", "COD_TNOM"},
      {"Tipo de Contrato", "TIP_CONT"},
      {"Tipo de Salario", "TIP_SALA"},
      {"Forma de Pago", "FOR_PAGO"},
      {"Arbol", "COD_ARBO"},
      {"Identificador de Arbol", "IDE_ARBO"},
      {"Código Nivel 1", "COD_NIV1"},
      {"Código Nivel 2", "COD_NIV2"},
      {"Código Nivel 3", "COD_NIV3"},
      {"Código Nivel 4", "COD_NIV4"},
      {"Código Nivel 5", "COD_NIV5"},
      {"Código Nivel 6", "COD_NIV6"},
      {"Código Nivel 7", "COD_NIV7"},
      {"Dependencia", "RMT_NIVE"},
      {"Fecha de Contrato", "FEC_INGR"},
  }};
  return rows;
}

const std::array<QbeFilterRow, 8>& PersonalFilterRows() {
  static const std::array<QbeFilterRow, 8> rows = {{
      {"Nombres", "NOM_EMPL"},
      {"Apellidos", "APE_EMPL"},
      {"Tipo de Documento", "TIP_DOCU"},
      {"Código Interno", "COD_INTE"},
      {"Sexo", "SEX_EMPL"},
      {"Nacionalidad", "NAC_IONA"},
      {"Fecha de Nacimiento", "FEC_NACI"},
      {"Estado Civil", "EST_CIVI"},
  }};
  return rows;
}

const std::array<QbeStatusBox, 5>& StatusBoxes() {
  static const std::array<QbeStatusBox, 5> boxes = {{{"Activos", 'A'},
                                                     {"Inactivos", 'I'},
                                                     {"Pensionados", 'P'},
                                                     {"Jubilados", 'J'},
                                                     {"Beneficiarios", 'B'}}};
  return boxes;
}

namespace {
template <size_t N>
bool AnyValue(const std::array<std::string, N>& values) {
  return std::any_of(values.begin(), values.end(),
                     [](const std::string& v) { return !Trim(v).empty(); });
}
}  // namespace

// A group counts only when it is switched on and some value is more than blanks.
bool QbeEmployeeFilters::ContractInUse() const { return contractOn && AnyValue(contract); }
bool QbeEmployeeFilters::PersonalInUse() const { return personalOn && AnyValue(personal); }

std::string EmployeeFilter(const std::string& table, const QbeFilterRow& row,
                           const std::string& value, const std::string& dateFormat) {
  static const char* const kTextColumns[] = {"COD_CARG", "TIP_CONT", "TIP_SALA", "FOR_PAGO",
                                             "IDE_ARBO", "NOM_EMPL", "APE_EMPL", "TIP_DOCU",
                                             "COD_INTE", "SEX_EMPL", "NAC_IONA", "EST_CIVI"};
  const std::string column = table + "." + row.column;
  const std::string v = Trim(value);
  const std::string name(row.column);
  // Operators are not read here: the whole value becomes the pattern, with no wildcard added, so
  // "ana%" gives UPPER('ana%').
  if (std::any_of(std::begin(kTextColumns), std::end(kTextColumns),
                  [&](const char* c) { return name == c; }))
    return " AND UPPER(" + column + ") LIKE UPPER(" + QuotedLiteral(v, row.label) + ")";
  const bool startsWithDigit = !v.empty() && v[0] >= '0' && v[0] <= '9';
  if (name == "FEC_INGR" || name == "FEC_NACI") {
    const std::string rest =
        DateConditionAfterColumn(ConditionReader({column}), v, dateFormat, row.label);
    // A value that starts with a digit yields a single "= date". Any other may hold an OR, and the
    // parentheses keep it from splitting the AND chain around it.
    return startsWithDigit ? " AND " + column + " " + rest : " AND (" + column + " " + rest + ")";
  }
  if (!startsWithDigit) {
    // Called only for its throw: once accepted, the value is written as the user typed it. An
    // empty value is refused here too.
    ConditionReader({column}).Read(v, ConditionShape::AfterColumn, row.label);
    return " AND (" + column + " " + v + ")";
  }
  // Quoted whole, so "5 or 1" is compared as one text and not read as a condition.
  return " AND " + column + " = " + QuotedLiteral(v, row.label);
}

}  // namespace quorix
