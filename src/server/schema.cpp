/*
 * Holds the database schema as data: the tables with their columns and keys, and the relations
 * between them. Both lists are built once, on first use, and then only read, so the pointers the
 * lookup functions return stay good for the whole run. Flags on a table say whether clients reach
 * it, may write it or may only insert, and the name lists and yes-or-no questions at the end are
 * answered from them. Version numbers on tables and columns let a caller see the schema as it
 * stood at an earlier version.
 */
#include "server/schema.h"

#include <unordered_map>

#include "server/sql_text.h"

namespace quorix {

namespace {

ColumnDef Col(const char* name, ColumnKind kind, int size = 0) {
  ColumnDef c;
  c.name = name;
  c.kind = kind;
  c.size = size;
  return c;
}
// Of these helpers only Vc passes a size; the others leave it at 0.
ColumnDef Vc(const char* name, int size) { return Col(name, ColumnKind::VarChar, size); }
ColumnDef Si(const char* name) { return Col(name, ColumnKind::SmallInt); }
ColumnDef In(const char* name) { return Col(name, ColumnKind::Integer); }
ColumnDef Bi(const char* name) { return Col(name, ColumnKind::BigInt); }
ColumnDef Fl(const char* name) { return Col(name, ColumnKind::Float); }
ColumnDef Dt(const char* name) { return Col(name, ColumnKind::DateTime); }
ColumnDef Me(const char* name) { return Col(name, ColumnKind::Memo); }
ColumnDef Bl(const char* name) { return Col(name, ColumnKind::Blob); }
// Works on a copy and returns it, so it can wrap the other helpers, as in NN(Vc("COD_USUA", 8)).
ColumnDef NN(ColumnDef c) {
  c.notNull = true;
  return c;
}
// Marks a column added to a table that existed before. Since(10, Vc("HAS_TOKE", 64)) is absent
// when AsOfVersion is asked for version 9 and present from 10 on.
ColumnDef Since(int version, ColumnDef c) {
  c.since = version;
  return c;
}

// The audit columns of the suite's maintained tables.
std::vector<ColumnDef> Audit(bool required) {
  // GN_DREPO is the table that asks for the required form; the others built with this helper allow
  // nulls in the three columns.
  std::vector<ColumnDef> cols{Vc("ACT_USUA", 8), Dt("ACT_HORA"), Vc("ACT_ESTA", 1)};
  if (required)
    for (auto& c : cols) c.notNull = true;
  return cols;
}

// The order of the two lists is the column order, so tables built as Cat(Audit(...), ...) start
// with the audit columns.
std::vector<ColumnDef> Cat(std::vector<ColumnDef> a, const std::vector<ColumnDef>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Shared by the IG_HISTT view and the IG_HISTT_SES table behind it, so a column added here reaches
// both and they keep differing by SES_HIST alone.
std::vector<ColumnDef> SnapshotColumns() {
  return {NN(Vc("ACT_USUA", 8)), NN(Dt("ACT_HORA")), NN(Vc("ACT_ESTA", 1)),
          NN(Si("COD_EMPR")),    NN(In("RMT_HIST")), Vc("TIP_VARI", 1),
          Fl("VAL_VARI"),        Vc("COD_VARI", 15), Fl("VAL_ANTE")};
}

std::vector<TableDef> BuildCatalog() {
  // The order of the pushes is the catalog order, in which the name lists below are returned. An
  // entry gives name, columns and primary key; a table that needs a flag or a version is built as
  // a variable first and pushed once that is set.
  std::vector<TableDef> t;
  // Indicator module.
  t.push_back(
      {"IG_VARIA",
       Cat(Audit(false),
           {NN(Si("COD_EMPR")),  NN(Vc("COD_VARI", 15)), Vc("NOM_VARI", 50),  Vc("FOR_VARV", 255),
            Vc("FOR_REAV", 255), Me("SQL_BASE"),         Vc("NOM_PROC", 50),  Vc("NOM_ALIA", 50),
            Vc("NOM_USUA", 50),  Vc("PAS_USUA", 50),     Vc("PAR_AMET", 255), Vc("TFR_MEDI", 1),
            Si("FRE_MEDI"),      Vc("VAR_MENU", 1),      Fl("MET_MINI"),      Fl("MET_SATI"),
            Vc("NAT_VARI", 1),   Si("COD_MODU"),         Vc("INI_MODU", 2),   Vc("TIP_FUEN", 1),
            Vc("UNI_MEDI", 50),  Vc("TIP_VARI", 1),      Vc("EST_VARI", 1),   Dt("FEC_INIC"),
            Dt("FEC_FINA"),      Vc("COD_FUEN", 2),      Vc("DES_FUEN", 250), Si("COD_UMED"),
            Vc("MES_FREC", 24),  Vc("CAL_NIVE", 1),      Si("MAX_NIVE"),      Vc("TAB_NIVE", 8),
            Vc("CAM_NIVE", 8),   Vc("CAL_VARI", 1)}),
       {"COD_EMPR", "COD_VARI"}});
  // FRE_MEDI is text of up to 50 here but a small integer in IG_VARIA, so code that handles both
  // tables cannot treat it as one type.
  t.push_back(
      {"IG_INDIC",
       Cat(Audit(false), {NN(Si("COD_EMPR")), NN(Vc("COD_INDI", 15)), Vc("NOM_INDI", 255),
                          Vc("TFR_MEDI", 1), Vc("FRE_MEDI", 50), Vc("IND_MENU", 1), Fl("MET_MINI"),
                          Fl("MET_SATI"), Vc("NAT_INDI", 1), Vc("FOR_VARI", 255), Si("PRI_INDI")}),
       {"COD_EMPR", "COD_INDI"}});
  // All four columns form the key: a user may hold several permission types on one item, a row for
  // each, but not the same one twice.
  t.push_back({"IG_PINDM",
               Cat(Audit(false), {NN(Si("COD_EMPR")), NN(Vc("COD_VAIN", 15)), NN(Vc("COD_USUA", 8)),
                                  NN(Vc("TIP_PERM", 1))}),
               {"COD_EMPR", "COD_VAIN", "COD_USUA", "TIP_PERM"}});
  // The key holds the period and the tree node, so a variable has one value per period and node.
  // RMT_NIVE is not null for that reason, and a row without a particular node still needs a number
  // there.
  t.push_back(
      {"IG_HVARI",
       {NN(Si("COD_EMPR")), NN(Vc("COD_VARI", 15)), NN(Dt("FEC_INIC")), NN(Dt("FEC_FINA")),
        Fl("VAL_VARI"), NN(Vc("ACT_USUA", 8)), NN(Dt("ACT_HORA")), NN(Vc("ACT_ESTA", 1)),
        Si("COD_ARBO"), Vc("IDE_ARBO", 2), NN(In("RMT_NIVE")), Fl("MET_MINI"), Fl("MET_SATI")},
       {"COD_EMPR", "COD_VARI", "FEC_INIC", "FEC_FINA", "RMT_NIVE"}});
  // No tree node here, unlike IG_HVARI: an indicator has one value per period.
  t.push_back(
      {"IG_HISTO",
       Cat(Audit(false), {NN(Si("COD_EMPR")), NN(Vc("COD_INDI", 15)), NN(Dt("FEC_INIC")),
                          NN(Dt("FEC_FINA")), Fl("VAL_VALH"), Fl("MET_MINI"), Fl("MET_SATI")}),
       {"COD_EMPR", "COD_INDI", "FEC_INIC", "FEC_FINA"}});
  // The snapshot as clients see it: a view of the calling session's rows.
  TableDef snapshot{"IG_HISTT", SnapshotColumns(), {"COD_EMPR", "RMT_HIST"}};
  // As a view it stays out of the company tables and the row-guarded ones, although it has a
  // COD_EMPR column.
  snapshot.view = true;
  t.push_back(snapshot);
  // General tables of the suite.
  t.push_back({"GN_USUAR",
               Cat(Audit(false), {NN(Vc("COD_USUA", 8)), Vc("NOM_USUA", 50), Si("COD_LANG"),
                                  Vc("USU_MBOX", 100), Vc("PAS_MBOX", 255), Vc("EST_USUA", 1)}),
               {"COD_USUA"}});
  t.push_back(
      {"GN_EMPRE",
       Cat(Audit(false), {NN(Si("COD_EMPR")), Vc("INI_EMPR", 10), Vc("NOM_EMPR", 80),
                          Bl("BMP_REPO"), Fl("NIT_EMPR"), Si("PAI_EMPR"), Vc("EMP_DEFA", 1)}),
       {"COD_EMPR"}});
  TableDef rights{"GN_UEMPR",
                  Cat(Audit(false), {NN(Vc("COD_USUA", 8)), NN(Si("COD_EMPR")),
                                     NN(Vc("TIP_USUA", 1)), Vc("PER_USUA", 9)}),
                  {"COD_USUA", "COD_EMPR"}};
  // These rows say which user may work in which company, so client statements may read but not
  // change them.
  rights.clientWritable = false;
  t.push_back(rights);
  // Settings shared by every user: the programs' launch texts, the services' addresses and
  // the programs' switches. Clients read them; an operator changes them (qz setting).
  const auto shared = [&](TableDef d) {
    // Set on the by-value copy before it is moved into the catalog; otherwise these are ordinary
    // client tables.
    d.clientWritable = false;
    t.push_back(std::move(d));
  };
  shared({"GN_PROGR",
          Cat(Audit(false), {NN(Vc("COD_PROG", 20)), Vc("NOM_PROG", 100), Vc("RUT_PROG", 999),
                             Vc("RTF_HELP", 150)}),
          {"COD_PROG"}});
  shared({"GN_WEBSE",
          Cat(Audit(false), {NN(Vc("TIP_SERV", 3)), NN(Si("RMT_WEBS")), Vc("WES_URLU", 255)}),
          {"TIP_SERV", "RMT_WEBS"}});
  shared({"GN_DVARF",
          Cat(Audit(false), {NN(Vc("COD_PROG", 20)), NN(Vc("COD_VARI", 15)), Vc("VAL_VARF", 255),
                             Vc("DES_VARF", 100)}),
          {"COD_PROG", "COD_VARI"}});
  // The group-operation and change log: the first eight columns are filled by position.
  TableDef log{"GN_LOGBO",
               {Vc("LOG_TIPO", 1), Vc("LOG_USUA", 8), Dt("LOG_FECH"), Vc("LOG_TABL", 30),
                Me("LOG_REGI"), Me("LOG_DIPM"), Vc("LOG_MAQU", 100), Fl("LOG_EMPL")},
               {}};
  // Clients add log rows and do not change them. Because values go in by position, a new column
  // belongs after the eighth; one placed earlier would shift the values of such inserts.
  log.clientInsertsOnly = true;
  t.push_back(std::move(log));
  t.push_back({"GN_DREPO",
               Cat(Audit(true), {NN(Vc("FOR_DREP", 20)), NN(In("RMT_DREP")), NN(Vc("NOM_DREP", 50)),
                                 NN(Vc("RUT_DREP", 150)), Bl("REP_PLAN")}),
               {"FOR_DREP", "RMT_DREP"}});
  t.push_back({"GN_DGRAF",
               Cat(Audit(false), {NN(Vc("FOR_DGRA", 20)), NN(In("RMT_DGRA")), Vc("NOM_DGRA", 50),
                                  Me("DEF_DGRA")}),
               {"FOR_DGRA", "RMT_DGRA"}});
  t.push_back({"GN_CWORD",
               Cat(Audit(false), {NN(Vc("FOR_CWOR", 20)), NN(In("RMT_CWOR")), Vc("NOM_CWOR", 50),
                                  Vc("RUT_PLAN", 150), Vc("RUT_DATA", 150), Vc("CAM_GENE", 255)}),
               {"FOR_CWOR", "RMT_CWOR"}});
  t.push_back({"GN_REGLA",
               Cat(Audit(false), {NN(Vc("FOR_REGL", 20)), NN(In("RMT_REGL")), Vc("NOM_REGL", 50),
                                  Me("DEF_REGL")}),
               {"FOR_REGL", "RMT_REGL"}});
  // The audit columns are written out because they stand last here, while Audit would put them
  // first. There is no COD_EMPR, so notes fall under no company rule; USU_NOTA is the column the
  // row rules compare with the session's user.
  t.push_back({"GN_NOTAS",
               {NN(Vc("FOR_NOTA", 20)), NN(In("RMT_NOTA")), Vc("CAM_NOTA", 8),  Vc("CON_CAMP", 255),
                Vc("ALE_NOTA", 1),      Vc("TIP_ALER", 1),  Dt("FEC_ALER"),     Vc("CUM_ALER", 1),
                NN(Vc("TEM_NOTA", 50)), Vc("PRI_ALER", 1),  Vc("COR_ALER", 1),  Vc("USU_NOTA", 8),
                Vc("USU_ALTE", 8),      Dt("FEC_NOTA"),     Vc("DES_NOT1", 50), Vc("DES_NOT2", 50),
                Vc("DES_NOT3", 50),     Vc("DES_NOT4", 50), Vc("DES_NOT5", 50), Vc("MOS_NOTA", 1),
                Me("LIT_NOTA"),         Vc("ACT_USUA", 8),  Dt("ACT_HORA"),     Vc("ACT_ESTA", 1)},
               {"FOR_NOTA", "RMT_NOTA"}});
  // RUT_FILE is part of the key, so a note lists the same path only once.
  t.push_back({"GN_NFILE",
               Cat(Audit(false), {NN(Vc("FOR_NOTA", 20)), NN(In("RMT_NOTA")),
                                  NN(Vc("RUT_FILE", 250)), Vc("DES_FILE", 255)}),
               {"FOR_NOTA", "RMT_NOTA", "RUT_FILE"}});
  // COD_EMPR makes this a company table as well as a detail of a note. COD_EMPL is a float as in
  // BI_EMPLE, so the relation between them compares like with like.
  t.push_back({"GN_CONOT",
               Cat(Audit(false), {NN(Vc("FOR_NOTA", 20)), NN(In("RMT_NOTA")), NN(Si("COD_EMPR")),
                                  NN(Fl("COD_EMPL"))}),
               {"FOR_NOTA", "RMT_NOTA", "COD_EMPR", "COD_EMPL"}});
  // Payroll: employees and their contracts.
  t.push_back({"BI_EMPLE",
               Cat(Audit(false),
                   {NN(Si("COD_EMPR")), NN(Fl("COD_EMPL")), Vc("NOM_EMPL", 50), Vc("APE_EMPL", 50),
                    Vc("TIP_DOCU", 2), Vc("COD_INTE", 15), Vc("SEX_EMPL", 1), Vc("NAC_IONA", 20),
                    Dt("FEC_NACI"), Vc("EST_CIVI", 1)}),
               {"COD_EMPR", "COD_EMPL"}});
  // NRO_CONT in the key lets one employee have several contracts. RMT_NIVE may be null here, while
  // it is required in NM_NIVEL, where it names the node.
  t.push_back({"NM_CONTR",
               Cat(Audit(false),
                   {NN(Si("COD_EMPR")), NN(Fl("COD_EMPL")), NN(Si("NRO_CONT")), Vc("IND_ACTI", 1),
                    Vc("COD_CARG", 10), In("COD_CCOS"),     Si("COD_CENP"),     Si("COD_AREA"),
                    Si("COD_GPRO"),     Si("COD_TNOM"),     Vc("TIP_CONT", 1),  Vc("TIP_SALA", 1),
                    Vc("FOR_PAGO", 1),  Si("COD_ARBO"),     Vc("IDE_ARBO", 2),  In("COD_NIV1"),
                    In("COD_NIV2"),     In("COD_NIV3"),     In("COD_NIV4"),     In("COD_NIV5"),
                    In("COD_NIV6"),     In("COD_NIV7"),     In("RMT_NIVE"),     Dt("FEC_INGR"),
                    Dt("FEC_RETI"),     Fl("SAL_BASI")}),
               {"COD_EMPR", "COD_EMPL", "NRO_CONT"}});
  // The organisational tree of each company: its nodes (the contracts' RMT_NIVE), each on its
  // level (1 to 7) with its code and name under its parent node.
  TableDef tree{
      "NM_NIVEL",
      Cat(Audit(false), {NN(Si("COD_EMPR")), NN(In("RMT_NIVE")), Si("COD_ARBO"), NN(Si("NIV_NIVE")),
                         NN(In("COD_NIVE")), Vc("NOM_NIVE", 90), In("RMT_PADR")}),
      {"COD_EMPR", "RMT_NIVE"}};
  // A list of names asked for version 5 leaves this table out, so a step that works on that
  // version does not name a table that is not there yet.
  tree.since = 6;
  t.push_back(std::move(tree));

  // The server's own tables; client statements cannot reach them.
  auto server = [&](TableDef d) {
    // With this flag off a table drops out of the client lists and the company tables, even when
    // it has a COD_EMPR, as QZ_SESION does. IsServerTable does not read the flag but goes by name,
    // so a new table pushed here needs the QZ_ prefix or a mention there.
    d.clientTable = false;
    t.push_back(std::move(d));
  };
  server({"QZ_SCHEMA_VERSION",
          {NN(In("VERSION")), Vc("DESCRIPTION", 200), Dt("APPLIED_AT")},
          {"VERSION"}});
  // A session as a server that does not hold it in memory resumes it: the hash of its token and
  // the user's rights at the login ("company:type:letters" items separated by ";").
  server({"QZ_SESION",
          {NN(Bi("ID_SESI")), NN(Vc("COD_USUA", 8)), Vc("NOM_PROG", 50), Vc("HOS_SESI", 255),
           Vc("DIR_IP", 64), Vc("TIP_CONX", 20), Si("COD_EMPR"), Dt("FEC_INIC"), Dt("FEC_ULTI"),
           Dt("FEC_FINA"), Since(10, Vc("HAS_TOKE", 64)), Since(10, Me("PER_SESI"))},
          {"ID_SESI"}});
  server(
      {"QZ_CLAVE", {NN(Vc("COD_USUA", 8)), NN(Vc("HAS_CLAV", 255)), Dt("FEC_CAMB")}, {"COD_USUA"}});
  server({"QZ_PROCE",
          {NN(Vc("NOM_PROC", 50)), NN(Me("SQL_PROC")), Vc("DES_PROC", 255)},
          {"NOM_PROC"}});
  // The indicator web pages' sign-in: one-time tokens handed to the panel (TIP_TOKE "T", for a
  // short while) and the cookies they were traded for ("C", while the desktop session lives),
  // both kept only as hashes.
  TableDef web{"QZ_WEBTK",
               {NN(Vc("HAS_TOKE", 64)), NN(Vc("TIP_TOKE", 1)), NN(Bi("ID_SESI")),
                NN(Vc("COD_USUA", 8)), Si("COD_EMPR"), Dt("FEC_VENC")},
               {"HAS_TOKE"}};
  web.since = 12;
  server(std::move(web));
  // The e-mail subscriptions of the users ("S": the summary of the panel, "A": its alerts), their
  // schedule ("D" daily, "W" weekly on weekday DIA_SUSC 1 = Sunday, "M" monthly on day
  // DIA_SUSC), the codes they are limited to (comma-separated, empty: every row) and when the
  // last mail was sent; and the status each row had in the last alert of its subscription.
  TableDef subscriptions{
      "QZ_SUSCR",
      {NN(Bi("ID_SUSC")), NN(Vc("COD_USUA", 8)), NN(Si("COD_EMPR")), NN(Vc("TIP_SUSC", 1)),
       NN(Vc("FRE_SUSC", 1)), Si("DIA_SUSC"), Vc("COD_FILT", 400), Dt("FEC_ENVI")},
      {"ID_SUSC"}};
  subscriptions.since = 13;
  server(std::move(subscriptions));
  // One row per subscription and item, so an item's status is kept once for each subscription that
  // covers it.
  TableDef sent{"QZ_SUSES",
                {NN(Bi("ID_SUSC")), NN(Vc("COD_FILA", 40)), NN(Vc("EST_FILA", 4))},
                {"ID_SUSC", "COD_FILA"}};
  sent.since = 13;
  server(std::move(sent));
  std::vector<ColumnDef> rows = SnapshotColumns();
  // The session number leads the columns and the key, so two sessions can each hold a row with the
  // same COD_EMPR and RMT_HIST.
  rows.insert(rows.begin(), NN(Bi("SES_HIST")));
  server({"IG_HISTT_SES", rows, {"SES_HIST", "COD_EMPR", "RMT_HIST"}});
  // The answer of a session's last write with the request id its client gave it, so that the
  // write sent again is answered as the first time and not applied twice.
  TableDef replies{"QZ_PETIC",
                   {NN(Bi("ID_SESI")), NN(Vc("IDE_PETI", 64)), Bl("RES_PETI"), Dt("FEC_PETI")},
                   {"ID_SESI"}};
  // The key is the session alone, not the request id. RecordReply relies on that: its ON CONFLICT
  // (ID_SESI) needs this key to replace the earlier answer.
  replies.since = 11;
  server(std::move(replies));
  return t;
}

// Names the relation after its two tables, as in FK_NM_CONTR_BI_EMPLE. A second relation between
// the same two tables would get the same name, and FindRelation would return only the first.
// Without parentColumns the parent's columns are taken to have the same names as the table's own.
RelationDef Relation(const char* table, std::vector<std::string> columns, const char* parent,
                     const char* parentWords, const char* rowsWords,
                     std::vector<std::string> parentColumns = {}) {
  RelationDef r;
  r.name = std::string("FK_") + table + "_" + parent;
  r.table = table;
  // Must come before the next statement, which moves `columns` away and would leave nothing to
  // copy.
  r.parentColumns = parentColumns.empty() ? columns : std::move(parentColumns);
  r.columns = std::move(columns);
  r.parent = parent;
  r.parentWords = parentWords;
  r.rowsWords = rowsWords;
  return r;
}

// The relations between the tables the windows edit. Some codes name a row without being a
// relation: a panel permission's item (COD_VAIN) is a variable or an indicator as TIP_PERM says,
// and its user (COD_USUA) is compared without case, as a variable's program (GN_DVARF) is; a
// contract's tree node (RMT_NIVE) may name no node, and its level names are left blank then.
std::vector<RelationDef> BuildRelations() {
  // Each entry points at the parent's whole primary key, in key order; a relation added here
  // should do the same, since a foreign key needs a unique target. NM_NIVEL's link to itself is
  // the one that spells out parent columns, because RMT_PADR holds the RMT_NIVE of another row.
  return {
      Relation("BI_EMPLE", {"COD_EMPR"}, "GN_EMPRE", "la empresa", "empleados"),
      Relation("NM_CONTR", {"COD_EMPR", "COD_EMPL"}, "BI_EMPLE", "el empleado", "contratos"),
      Relation("NM_NIVEL", {"COD_EMPR"}, "GN_EMPRE", "la empresa",
               "niveles del árbol organizacional"),
      Relation("NM_NIVEL", {"COD_EMPR", "RMT_PADR"}, "NM_NIVEL", "el nivel padre", "niveles hijos",
               {"COD_EMPR", "RMT_NIVE"}),
      Relation("IG_VARIA", {"COD_EMPR"}, "GN_EMPRE", "la empresa", "variables"),
      Relation("IG_INDIC", {"COD_EMPR"}, "GN_EMPRE", "la empresa", "indicadores"),
      Relation("IG_HVARI", {"COD_EMPR", "COD_VARI"}, "IG_VARIA", "la variable",
               "valores históricos"),
      Relation("IG_HISTO", {"COD_EMPR", "COD_INDI"}, "IG_INDIC", "el indicador",
               "valores históricos"),
      Relation("IG_PINDM", {"COD_EMPR"}, "GN_EMPRE", "la empresa", "permisos del panel"),
      Relation("GN_UEMPR", {"COD_USUA"}, "GN_USUAR", "el usuario", "permisos en empresas"),
      Relation("GN_UEMPR", {"COD_EMPR"}, "GN_EMPRE", "la empresa", "permisos de usuarios"),
      Relation("GN_NFILE", {"FOR_NOTA", "RMT_NOTA"}, "GN_NOTAS", "la nota", "archivos asociados"),
      Relation("GN_CONOT", {"FOR_NOTA", "RMT_NOTA"}, "GN_NOTAS", "la nota", "detalles de correo"),
      Relation("GN_CONOT", {"COD_EMPR", "COD_EMPL"}, "BI_EMPLE", "el empleado",
               "detalles de correo de notas"),
  };
}

}  // namespace

// Callers keep pointers to these entries, as BrokenRelation does, so the list must not change once
// built.
const std::vector<RelationDef>& Relations() {
  static const std::vector<RelationDef> relations = BuildRelations();
  return relations;
}

// Looks from the child's side: the parents that rows of `table` need. For NM_CONTR that is the one
// relation to BI_EMPLE.
std::vector<const RelationDef*> RelationsOf(std::string_view table) {
  std::vector<const RelationDef*> found;
  for (const RelationDef& r : Relations())
    if (sqltext::EqualsNoCase(r.table, table)) found.push_back(&r);
  return found;
}

// Looks from the parent's side: the rows that would lose their parent if one of `table` went. For
// BI_EMPLE these are the relations of NM_CONTR and GN_CONOT; NM_NIVEL's own link shows up on both
// sides.
std::vector<const RelationDef*> DependentsOf(std::string_view table) {
  std::vector<const RelationDef*> found;
  for (const RelationDef& r : Relations())
    if (sqltext::EqualsNoCase(r.parent, table)) found.push_back(&r);
  return found;
}

// Ignoring case matters for names read back from the database: PostgreSQL folds unquoted names, so
// FK_BI_EMPLE_GN_EMPRE comes back in lower case.
const RelationDef* FindRelation(std::string_view name) {
  for (const RelationDef& r : Relations())
    if (sqltext::EqualsNoCase(r.name, name)) return &r;
  return nullptr;
}

// The pointer leads into this object's own column list. On a catalog table it lasts; on a copy
// from AsOfVersion it ends with the copy.
const ColumnDef* TableDef::FindColumn(std::string_view column) const {
  for (const ColumnDef& c : columns)
    if (sqltext::EqualsNoCase(c.name, column)) return &c;
  return nullptr;
}

// Drops the later columns from a copy and leaves the catalog as it is: QZ_SESION has twelve
// columns now and ten at version 9. The table's own version is not looked at, so the caller has to
// check whether the table existed at all.
TableDef AsOfVersion(const TableDef& table, int version) {
  TableDef out = table;
  std::erase_if(out.columns, [version](const ColumnDef& c) { return c.since > version; });
  return out;
}

const std::vector<TableDef>& Catalog() {
  static const std::vector<TableDef> catalog = BuildCatalog();
  return catalog;
}

const TableDef* FindTable(std::string_view name) {
  // Keys are in upper case, so the lookup raises its argument to match. The map can hold plain
  // pointers because the catalog vector does not change after it is built.
  static const std::unordered_map<std::string, const TableDef*> byName = [] {
    std::unordered_map<std::string, const TableDef*> m;
    for (const TableDef& t : Catalog()) m.emplace(sqltext::Upper(t.name), &t);
    return m;
  }();
  const auto it = byName.find(sqltext::Upper(name));
  return it == byName.end() ? nullptr : it->second;
}

// The flag is matched exactly: false gives the read-only tables, not all of them, and a full list
// takes two calls. Version 0 means no limit. GN_LOGBO counts as writable here, its insert-only
// flag being a separate question.
std::vector<std::string> ClientTableNames(bool writable, int version) {
  std::vector<std::string> names;
  for (const TableDef& t : Catalog())
    if (t.clientTable && t.clientWritable == writable && (version == 0 || t.since <= version))
      names.push_back(t.name);
  return names;
}

// An unknown name and a server table both give false, so false alone does not mean that a client
// may write the table.
bool IsClientReadOnlyTable(std::string_view name) {
  const TableDef* t = FindTable(name);
  return t && t->clientTable && !t->clientWritable;
}

bool IsClientInsertOnlyTable(std::string_view name) {
  const TableDef* t = FindTable(name);
  return t && t->clientTable && t->clientInsertsOnly;
}

// Goes by the name and not the catalog, so a QZ_ table the catalog does not list counts too, such
// as the QZ_NEW_ table of a SQLite rebuild. IG_HISTT_SES lacks the prefix and is named outright.
bool IsServerTable(std::string_view name) {
  return (name.size() >= 3 && sqltext::EqualsNoCase(name.substr(0, 3), "QZ_")) ||
         sqltext::EqualsNoCase(name, "IG_HISTT_SES");
}

// The COD_EMPR column alone makes a client table a company table: a new one that has it comes
// under the company rule with no further flag. GN_EMPRE and GN_UEMPR qualify as well.
bool IsCompanyTable(std::string_view name) {
  const TableDef* t = FindTable(name);
  return t && t->clientTable && !t->view && t->FindColumn("COD_EMPR");
}

// The version limit works as in ClientTableNames, but read-only and writable tables come back
// together.
std::vector<std::string> CompanyTableNames(int version) {
  std::vector<std::string> names;
  for (const TableDef& t : Catalog())
    if (IsCompanyTable(t.name) && (version == 0 || t.since <= version)) names.push_back(t.name);
  return names;
}

FieldType FieldTypeOf(ColumnKind kind) {
  // A column kind that gets no case here ends as Unknown, so a new kind needs its line in this
  // switch.
  switch (kind) {
    case ColumnKind::VarChar: return FieldType::String;
    case ColumnKind::SmallInt: return FieldType::SmallInt;
    case ColumnKind::Integer: return FieldType::Integer;
    case ColumnKind::BigInt: return FieldType::LargeInt;
    case ColumnKind::Float: return FieldType::Float;
    case ColumnKind::DateTime: return FieldType::DateTime;
    case ColumnKind::Memo: return FieldType::Memo;
    case ColumnKind::Blob: return FieldType::Blob;
  }
  return FieldType::Unknown;
}

}  // namespace quorix
