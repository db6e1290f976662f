#pragma once
// What a dynamic report is run with besides the window's rows: the company source "QryGnEmpre"
// and the report variables.

#include <map>
#include <string>

#include "platform/date_time.h"

namespace quorix {

class SClientDataSet;
class SDCOMConnection;

inline constexpr const char* kEmpresaReporte =
    "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR";
inline constexpr const char* kEmpresaPorDefecto =
    " SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR  FROM GN_EMPRE  WHERE (EMP_DEFA='S')";

// Opens "QryGnEmpre" through the connection: the row of the company, or of the default company
// when the company is 0. Throws Error from the server.
void AbrirEmpresaReporte(SClientDataSet& qryGnEmpre, SDCOMConnection& connection, int company);

// Who runs a report and from where.
struct ReportSession {
  std::string user;                       // gStCodUsua
  std::string program;                    // gStNomProg
  std::string formTitle;                  // gStTitulo is "Reporte Dinámico " + the form title
  int company = 0;                        // gSmCodEmpr
  std::string dateFormat = "dd/mm/yyyy";  // gStDateFormat, and the mask of [Date]
};

// The variables of the groups " Globales" (gStCodUsua, gStDateFormat, gStNomProg) and
// " Reporte" (gSmCodEmpr, gStTitulo, gStDefinicion, which is empty).
std::map<std::string, std::string> ReportVariables(const ReportSession& session);

// The text of [Date]: the day of `now` in the session's date format.
std::string ReportDateText(const ReportSession& session, TDateTime now);

}  // namespace quorix
