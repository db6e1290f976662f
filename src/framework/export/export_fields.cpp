/*
 * Chooses the fields of an export by walking a dataset's fields or a list of names, and spells the
 * names and columns that the database export puts in its SQL. The pointers handed back are to the
 * dataset's own fields, so they hold only as long as those fields do. The database choice relies
 * on the column definition, so a field without a column type is left out of it.
 */
#include "framework/export/export_fields.h"

#include "data/dataset.h"
#include "platform/text.h"

namespace quorix {

bool IsAuditorUserType(const std::string& userType) { return SameText(Trim(userType), "A"); }

bool IsAuditFieldName(const std::string& fieldName) {
  const std::string upper = UpperCase(fieldName);
  return upper == "ACT_USUA" || upper == "ACT_HORA" || upper == "ACT_ESTA";
}

std::vector<const TField*> OfferedExportFields(const TDataSet& dataSet, const std::string& userType,
                                               ExportTarget target) {
  const bool auditor = IsAuditorUserType(userType);
  std::vector<const TField*> offered;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& f = dataSet.Fields(i);
    // A memo passes this test, since only the plain blob type is refused.
    if (!f.Visible || f.DataType() == FieldType::Blob) continue;
    if (!auditor &&
        (IsAuditFieldName(f.FieldName()) || (SameText(f.FieldName(), "CAS_CONT") && !f.Visible)))
      continue;
    if (target == ExportTarget::Database && !f.IsDataField()) continue;
    offered.push_back(&f);
  }
  return offered;
}

// Unlike the chooser's list, this one does not look at Visible, so a hidden data field is written
// too, while a calculated one is not.
std::vector<const TField*> TextExportFields(const TDataSet& dataSet, const std::string& userType) {
  const bool auditor = IsAuditorUserType(userType);
  std::vector<const TField*> fields;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& f = dataSet.Fields(i);
    if (!f.IsDataField() || f.DataType() == FieldType::Blob) continue;
    if (!auditor && IsAuditFieldName(f.FieldName())) continue;
    fields.push_back(&f);
  }
  return fields;
}

// Dropping the inner quotes keeps the name one identifier: A"B becomes "AB".
std::string QuotedSqlName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name)
    if (c != '"') quoted += c;
  return quoted + '"';
}

std::optional<std::string> DatabaseColumnDefinition(const TField& field) {
  const std::string name = QuotedSqlName(field.FieldName());
  switch (field.DataType()) {
    case FieldType::String: return name + " VARCHAR (" + std::to_string(field.Size()) + ")";
    case FieldType::SmallInt: return name + " SMALLINT";
    case FieldType::Integer: return name + " INTEGER";
    case FieldType::Float: return name + " DOUBLE";
    case FieldType::Date:
    case FieldType::DateTime: return name + " DATETIME";
    case FieldType::Blob: return name + " LONGBINARY";
    case FieldType::Memo: return name + " MEMO";
    default: return std::nullopt;
  }
}

std::vector<const TField*> ChosenExportFields(const TDataSet& dataSet,
                                              const std::vector<std::string>& names,
                                              ExportTarget target) {
  std::vector<const TField*> fields;
  for (const std::string& name : names) {
    const TField* f = dataSet.FindField(name);
    if (!f) continue;
    // The definition is tried here so that CreateTableStatement can dereference it for each chosen
    // field without a test.
    if (target == ExportTarget::Database && (!f->IsDataField() || !DatabaseColumnDefinition(*f)))
      continue;
    fields.push_back(f);
  }
  return fields;
}

}  // namespace quorix
