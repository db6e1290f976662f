/*
 * Prepares the fields of the dataset behind a form's own export statement. AddLevelFields adds
 * what MissingLevelFields finds lacking; these are calculated fields, so TakeSourceFieldProperties
 * passes over them and asks the source only for data fields. AddLevelFields can run again without
 * adding a field twice, as fields already present are not listed.
 */
#include "framework/export/export_structure.h"

#include <memory>

#include "data/dataset.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorix {

namespace {

constexpr int kLevels = 7;

std::string LevelCode(int level) { return "COD_NIV" + std::to_string(level); }

}  // namespace

void CheckNoBinaryFields(const TDataSet& dataSet) {
  for (int i = 0; i < dataSet.FieldCount(); ++i)
    if (dataSet.Fields(i).DataType() == FieldType::Blob)
      throw Error(
          "La consulta tiene campos Binarios los cuales no pueden ser exportados a MS Excel.\r"
          "Valide por favor.");
}

// A dataset with COD_NIV1 and COD_NIV7 and no level-name fields gets three: DtfNmbNiv1, DtfNmbNiv7
// and DtfCodNiveles.
std::vector<LevelFieldDef> MissingLevelFields(const TDataSet& dataSet) {
  std::vector<LevelFieldDef> missing;
  for (int level = 1; level <= kLevels; ++level) {
    if (!dataSet.FindField(LevelCode(level))) continue;
    const std::string digit = std::to_string(level);
    LevelFieldDef name{"DtfNmbNiv" + digit, "Nombre Nivel " + digit, 90};
    if (!dataSet.FindField(name.name)) missing.push_back(name);
    if (level == kLevels && !dataSet.FindField("DtfCodNiveles"))
      missing.push_back({"DtfCodNiveles", "Códigos de Nivel", 20});
  }
  return missing;
}

void AddLevelFields(TDataSet& dataSet) {
  // The list is complete before the first field is added, so the search does not run over a
  // half-changed dataset.
  for (const LevelFieldDef& level : MissingLevelFields(dataSet)) {
    auto field =
        std::make_unique<TField>(level.name, FieldType::String, level.size, FieldKind::Calculated);
    field->SetDisplayLabel(level.label);
    field->SetDisplayWidth(level.size);
    dataSet.AddField(std::move(field));
  }
}

bool HasAllLevelCodes(const TDataSet& dataSet) {
  for (int level = 1; level <= kLevels; ++level)
    if (!dataSet.FindField(LevelCode(level))) return false;
  return true;
}

void TakeSourceFieldProperties(TDataSet& exportDataSet, const TDataSet& source) {
  for (int i = 0; i < exportDataSet.FieldCount(); ++i) {
    TField& f = exportDataSet.Fields(i);
    if (!f.IsDataField()) continue;
    const TField* from = source.FindField(f.FieldName());
    // Fields before the missing one have already been changed when this throws.
    if (!from)
      throw Error(
          "La estructura de Dataset de exportación no es igual al Dataset principal. Valide por "
          "favor.");
    f.SetDisplayLabel(from->DisplayLabel());
    f.Visible = from->Visible;
    if (f.DataType() == FieldType::Float) {
      // A blank source format leaves the field's own format in place, whereas the currency flag is
      // copied regardless.
      if (!Trim(from->DisplayFormat).empty()) f.DisplayFormat = from->DisplayFormat;
      f.Currency = from->Currency;
    }
  }
}

}  // namespace quorix
