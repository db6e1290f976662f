#include "server/providers.h"

#include "server/sql_text.h"

namespace quorix {

namespace {

const Provider kProviders[] = {
    // Indicator module: definitions, permissions and histories are only read; the snapshot is
    // written through DtsPInsHisto.
    {"DtsPIgVaria", "IG_VARIA", "select  * from IG_VARIA where  COD_EMPR = :P_COD_EMPR", false},
    {"DtsPVariable", "", "", false},
    {"DtsPIgHistov", "IG_HISTT", "SELECT * FROM IG_HISTT", false},
    {"DtsPVariables", "IG_VARIA", "", false},
    {"DtsPIndicador", "IG_INDIC", "", false},
    {"DtsPIgHvari", "IG_HVARI", "", false},
    {"DtsPIgHisto", "IG_HISTO", "", false},
    {"DtsPLHisto", "IG_HISTT", "SELECT * FROM IG_HISTT", false},
    {"DtsPInsHisto", "IG_HISTT", "SELECT * FROM IG_HISTT", true},
    // Scratch dataset of every module: its changes go to the one table its statement reads.
    {"DtsPTemporal", "", "", true},
    // Master form and its tools.
    {"DtsGnEmpre", "GN_EMPRE",
     "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE "
     "WHERE COD_EMPR = :PSM_COD_EMPR",
     false},
    {"DtsPGnUempr", "GN_UEMPR", "select * from gn_uempr where cod_usua = :P_COD_USUA", false},
    {"DtsPExpExcel", "", "", false},
    {"DtsPDRepo", "GN_DREPO", "", true},
    // Notes of the maintenance forms: the notes, their files and their linked employees.
    {"DtsPGnNotas", "GN_NOTAS", "", true},
    {"DtsPGnNfile", "GN_NFILE", "", true},
    {"DtsPGnConot", "GN_CONOT", "", true},
    {"DtsPCWord", "GN_CWORD", "SELECT * FROM GN_CWORD WHERE FOR_CWOR = :FORCWOR", true},
};

}  // namespace

const Provider* FindProvider(const std::string& name) {
  for (const Provider& p : kProviders)
    if (sqltext::EqualsNoCase(p.name, name)) return &p;
  return nullptr;
}

}  // namespace quorix
