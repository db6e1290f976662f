#pragma once
// The checks and fields of the dataset a form's own export statement opens: no binary columns,
// the calculated level-name fields beside the level codes, and the labels and formats of the
// dataset it stands for.

#include <string>
#include <vector>

namespace quorix {

class TDataSet;

// A calculated text field added for a level code of the organisational tree.
struct LevelFieldDef {
  std::string name;   // "DtfNmbNiv1" ... "DtfNmbNiv7", "DtfCodNiveles"
  std::string label;  // "Nombre Nivel 1" ..., "Códigos de Nivel"
  int size = 0;       // also the display width
  friend bool operator==(const LevelFieldDef&, const LevelFieldDef&) = default;
};

// Throws Error("La consulta tiene campos Binarios los cuales no pueden ser exportados a MS
// Excel." CR "Valide por favor.") when a field is a plain blob.
void CheckNoBinaryFields(const TDataSet& dataSet);

// The level fields the dataset lacks: "DtfNmbNiv" + k for each "COD_NIVk" (k = 1..7) it has,
// and "DtfCodNiveles" with "COD_NIV7".
std::vector<LevelFieldDef> MissingLevelFields(const TDataSet& dataSet);
// Adds the missing level fields as calculated text fields (the dataset must be closed).
void AddLevelFields(TDataSet& dataSet);
// True when the dataset has all of "COD_NIV1" to "COD_NIV7" (the level names are then computed).
bool HasAllLevelCodes(const TDataSet& dataSet);

// Every data field of `exportDataSet` takes the display label and visibility of the field of the
// same name in `source`, and a float field also its display format (when not blank) and currency
// flag. Throws Error("La estructura de Dataset de exportación no es igual al Dataset principal.
// Valide por favor.") when `source` lacks one.
void TakeSourceFieldProperties(TDataSet& exportDataSet, const TDataSet& source);

}  // namespace quorix
