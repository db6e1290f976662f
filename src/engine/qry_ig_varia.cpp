/*
 * Sets up a dataset that its caller owns, without opening it or giving P_COD_EMPR a value.
 */
#include "engine/qry_ig_varia.h"

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"

namespace quorix {

void PrepararQryIgVaria(SClientDataSet& qry, SDCOMConnection& connection) {
  qry.SetName("QryIgVaria");
  qry.SetRemoteServer(&connection);
  qry.ProviderName = "DtsPIgVaria";
  qry.SetCommandText("select  * from IG_VARIA where  COD_EMPR = :P_COD_EMPR");
  qry.Params().ParamByName("P_COD_EMPR").SetDataType(FieldType::SmallInt);
  // Applies on top of the WHERE, so asking for company 0 shows no rows.
  qry.SetFilter("COD_EMPR <> 0");
  qry.SetFiltered(true);
}

}  // namespace quorix
