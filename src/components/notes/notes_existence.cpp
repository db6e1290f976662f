/*
 * Turns one COUNT from the server into a yes or no. The same blank test on the field name picks
 * the statement and decides how many parameters are bound, so the two stay in step.
 */
#include "components/notes/notes_existence.h"

#include "components/notes/notes_statements.h"
#include "data/dcom_connection.h"
#include "platform/text.h"

namespace quorix {

bool PExistenNotas(SDCOMConnection& connection, const std::string& pCodigoUsuario,
                   const std::string& pNombreForma, const std::string& pNombreCampo,
                   const std::string& pTemaCampo, const std::string&) {
  const bool record = !Trim(pNombreCampo).empty();
  std::vector<ParamValue> params = {
      {"P_FOR_NOTA", FieldType::String, Variant(LikeValue(UpperCase(pNombreForma)))},
      {"P_USU_NOTA", FieldType::String, Variant(LikeValue(UpperCase(pCodigoUsuario)))}};
  if (record) {
    params.push_back(
        {"P_CAM_NOTA", FieldType::String, Variant(LikeValue(UpperCase(pNombreCampo)))});
    // Upper-cased because the statement compares it with UPPER(CON_CAMP).
    params.push_back({"P_CON_CAMP", FieldType::String, Variant(LikeValue(UpperCase(pTemaCampo)))});
  }
  const DataPacket p =
      connection.AppServer().GetRecords(kProviderConsulta, SqlExisteNotas(record), params);
  // No row, a null count and zero all mean that no note is visible.
  return !p.rows.empty() && !p.rows[0][0].IsEmptyOrNull() && p.rows[0][0].AsInteger() > 0;
}

}  // namespace quorix
