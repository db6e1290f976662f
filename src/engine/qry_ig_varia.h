#pragma once
// QryIgVaria: the company's variables with their definitions, read by both calculation modules
// (each owns its own copy of the dataset).

namespace quorix {

class SClientDataSet;
class SDCOMConnection;

// Names the dataset, points it at provider "DtsPIgVaria" on the connection, sets its statement
// (one company, param P_COD_EMPR) and filters out company 0.
void PrepararQryIgVaria(SClientDataSet& qry, SDCOMConnection& connection);

}  // namespace quorix
