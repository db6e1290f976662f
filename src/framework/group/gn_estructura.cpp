/*
 * Lists the fields of a dataset that a group update may change, reducing each field type to the
 * letter by which the update later reads and writes the value.
 */
#include "framework/group/gn_estructura.h"

#include "data/field.h"
#include "platform/text.h"

namespace quorix {

std::string GnUpdateTypeLetter(FieldType type) {
  switch (type) {
    case FieldType::String: return "S";
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Float: return "N";
    case FieldType::DateTime: return "D";
    // Other types, Date and Memo among them, stay in the list with an empty letter; the update
    // statement then leaves them out.
    default: return "";
  }
}

void PLsGn_GenerarEstructura(const TDataSet& pQuery, std::vector<TArregloCampos>& pLstCampos,
                             bool /*pBoUpperCase*/) {
  static const char* const kLeftOut[] = {"COD_EMPR", "ACT_USUA", "ACT_HORA",
                                         "ACT_ESTA", "ADJ_GUID", "CAS_CONT"};
  for (int i = 0; i < pQuery.FieldCount(); ++i) {
    const TField& f = pQuery.Fields(i);
    if (!f.IsDataField()) continue;
    bool leftOut = false;
    // The name is upper-cased before comparing, so the entries of kLeftOut must be in capitals.
    for (const char* name : kLeftOut) leftOut = leftOut || UpperCase(f.FieldName()) == name;
    if (leftOut) continue;
    pLstCampos.push_back({f.FieldName(), f.DisplayLabel(), GnUpdateTypeLetter(f.DataType()), ""});
  }
}

void PLsGn_LiberarEstructura(std::vector<TArregloCampos>& pLstCampos) { pLstCampos.clear(); }

}  // namespace quorix
