/*
 * Holds a table of windows and sets up datasets from its entries. Preparing a dataset stores the
 * statement and installs handlers; company, audit choice and detail parameters are fetched when
 * those handlers run, not at preparation. After an open, the fields are labelled and shown or
 * hidden by the entry's field list. Handlers keep references to the window entry, and a detail's
 * handler keeps a pointer to its main dataset, so both must outlive the prepared dataset.
 */
#include "framework/logic/window_definitions.h"

#include <algorithm>

#include "data/field.h"
#include "data/s_client_dataset.h"
#include "platform/text.h"

namespace quorix {

const std::vector<WindowDefinition>& WindowDefinitions() {
  // Built once, on the first call, and never changed, so pointers to its entries stay valid for
  // handlers that keep them. Field names must be in upper case here, because LabelWindowFields
  // compares them as written with an upper-cased name.
  static const std::vector<WindowDefinition> windows = {
      {"frmIgVaria",
       "Variables de Gestión",
       "QryIgVaria",
       "IG_VARIA",
       "SELECT * FROM IG_VARIA WHERE COD_EMPR = :P_COD_EMPR",
       true,
       {{"COD_VARI", "Código"},
        {"NOM_VARI", "Nombre"},
        {"TIP_VARI", "Tipo"},
        {"FOR_VARV", "Fórmula"},
        {"SQL_BASE", "SQL Base"},
        {"NOM_PROC", "Procedimiento"},
        {"TFR_MEDI", "Tipo Frecuencia"},
        {"FRE_MEDI", "Frecuencia"},
        {"MET_MINI", "Meta Mínima"},
        {"MET_SATI", "Meta Satisfactoria"},
        {"NAT_VARI", "Naturaleza"},
        {"COD_MODU", "Módulo"},
        {"INI_MODU", "Iniciales Módulo"},
        {"UNI_MEDI", "Unidad de Medida"},
        {"EST_VARI", "Estado"}},
       "COD_VARI"},
      {"frmIgIndic",
       "Indicadores de Gestión",
       "QryIgIndic",
       "IG_INDIC",
       "SELECT * FROM IG_INDIC WHERE COD_EMPR = :P_COD_EMPR",
       true,
       {{"COD_INDI", "Código"},
        {"NOM_INDI", "Nombre"},
        {"FOR_VARI", "Fórmula"},
        {"TFR_MEDI", "Tipo Frecuencia"},
        {"FRE_MEDI", "Frecuencia"},
        {"MET_MINI", "Meta Mínima"},
        {"MET_SATI", "Meta Satisfactoria"},
        {"NAT_INDI", "Naturaleza"},
        {"IND_MENU", "En el Menú"},
        {"PRI_INDI", "Prioridad"}},
       "COD_INDI"},
      {"frmBiEmple",
       "Empleados",
       "QryBiEmple",
       "BI_EMPLE",
       "SELECT * FROM BI_EMPLE WHERE BI_EMPLE.COD_EMPR = :P_COD_EMPR",
       true,
       {{"COD_EMPL", "Código"},
        {"NOM_EMPL", "Nombres"},
        {"APE_EMPL", "Apellidos"},
        {"TIP_DOCU", "Tipo Documento"},
        {"COD_INTE", "Código Interno"},
        {"SEX_EMPL", "Sexo"},
        {"NAC_IONA", "Nacionalidad"},
        {"FEC_NACI", "Fecha de Nacimiento"},
        {"EST_CIVI", "Estado Civil"}},
       "COD_EMPL",
       true,
       {{"Contratos", "QryNmContr", "NM_CONTR",
         "SELECT NM_CONTR.* FROM NM_CONTR JOIN BI_EMPLE ON BI_EMPLE.COD_EMPR = NM_CONTR.COD_EMPR"
         " AND BI_EMPLE.COD_EMPL = NM_CONTR.COD_EMPL"
         " WHERE NM_CONTR.COD_EMPR = :COD_EMPR AND NM_CONTR.COD_EMPL = :COD_EMPL",
         "frmNmContr"}}},
      {"frmNmContr",
       "Contratos",
       "QryNmContr",
       "NM_CONTR",
       "SELECT * FROM NM_CONTR WHERE NM_CONTR.COD_EMPR = :P_COD_EMPR",
       true,
       {{"COD_EMPL", "Empleado"},
        {"NRO_CONT", "Número de Contrato"},
        {"IND_ACTI", "Activo"},
        {"COD_CARG", "Cargo"},
        {"COD_CCOS", "Centro de Costo"},
        {"COD_AREA", "Área"},
        {"TIP_CONT", "Tipo de Contrato"},
        {"TIP_SALA", "Tipo de Salario"},
        {"FOR_PAGO", "Forma de Pago"},
        {"FEC_INGR", "Fecha de Ingreso"},
        {"FEC_RETI", "Fecha de Retiro"},
        {"SAL_BASI", "Salario Básico"}},
       "COD_EMPL;NRO_CONT",
       true},
  };
  return windows;
}

const WindowDefinition* FindWindowDefinition(const std::string& name) {
  const std::string key = UpperCase(name);
  for (const WindowDefinition& w : WindowDefinitions())
    if (UpperCase(w.name) == key) return &w;
  return nullptr;
}

// Call this before the dataset is opened, since the handlers act during the open. `window` is
// captured by reference: pass an entry of the table, not a temporary. `company` must be callable,
// while `auditColumns` may be empty.
void PrepareWindowDataset(const WindowDefinition& window, SClientDataSet& dataSet,
                          std::function<int()> company, std::function<bool()> auditColumns) {
  dataSet.ProviderName = "DtsPTemporal";
  dataSet.SMainTable = window.mainTable;
  dataSet.SetCommandText(window.statement);
  // A filter of the window may replace the statement by one that names the company itself.
  dataSet.BeforeOpen = [company](TDataSet& ds) {
    if (TParam* p = static_cast<SClientDataSet&>(ds).Params().FindParam("P_COD_EMPR"))
      p->SetAsInteger(company());
  };
  dataSet.AfterOpen = [&window, auditColumns](TDataSet& ds) {
    // The first test guards against calling an empty function, which would throw; without one, the
    // audit columns stay hidden.
    LabelWindowFields(window, ds, auditColumns && auditColumns());
  };
  // Gives a new row the company that the table's statements select by, so that it belongs to the
  // same set of rows.
  dataSet.OnNewRecord = [company](TDataSet& ds) {
    ds.FieldByName("COD_EMPR").SetAsInteger(company());
  };
  std::vector<SortField> order;
  std::string rest = window.order;
  // Splits the order at semicolons. "COD_EMPL;NRO_CONT" yields COD_EMPL and leaves "NRO_CONT"; the
  // next turn finds no semicolon, takes the whole rest and empties it, which ends the loop. Blank
  // parts, as after a trailing semicolon, are dropped.
  while (!rest.empty()) {
    const size_t semicolon = rest.find(';');
    const std::string name = Trim(rest.substr(0, semicolon));
    if (!name.empty()) order.push_back({name});
    rest = semicolon == std::string::npos ? std::string() : rest.substr(semicolon + 1);
  }
  dataSet.SetSortOrder(std::move(order));
}

void LabelWindowFields(const WindowDefinition& window, TDataSet& dataSet, bool auditColumns) {
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    TField& field = dataSet.Fields(i);
    const std::string name = UpperCase(field.FieldName());
    const auto named = std::find_if(window.fields.begin(), window.fields.end(),
                                    [&](const WindowField& f) { return name == f.field; });
    if (named != window.fields.end()) {
      field.SetDisplayLabel(named->label);
      field.Visible = true;
    } else {
      // A column the entry does not list is hidden, so one added to a table read with SELECT *
      // stays out of sight until it is listed. The three audit columns are the exception, on
      // request.
      field.Visible =
          auditColumns && (name == "ACT_USUA" || name == "ACT_HORA" || name == "ACT_ESTA");
    }
  }
  dataSet.LayoutChanged();
}

void PrepareWindowDetail(const WindowDetail& window, SClientDataSet& detail, TClientDataSet& main) {
  detail.ProviderName = "DtsPTemporal";
  detail.SMainTable = window.mainTable;
  detail.SetCommandText(window.statement);
  TClientDataSet* source = &main;
  detail.BeforeOpen = [source](TDataSet& ds) {
    auto& d = static_cast<SClientDataSet&>(ds);
    // Taken at open time and only when the detail has no server of its own, so the main dataset
    // may get its server after this preparation.
    if (!d.RemoteServer()) d.SetRemoteServer(source->RemoteServer());
    TParams& params = d.Params();
    for (int i = 0; i < params.Count(); ++i) {
      // Parameters are bound by name: :COD_EMPL takes the COD_EMPL value of the main dataset's
      // current row. One that names no field there keeps the value it had.
      const TField* field = source->FindField(params[i].Name());
      if (!field) continue;
      params[i].SetDataType(field->DataType());
      // A closed or empty main dataset binds Null; an SQL comparison with = is then true for no
      // row, so the detail opens empty.
      params[i].SetValue(source->Active() && !source->IsEmpty() ? field->Value() : Variant::Null());
    }
  };
  // The detail borrows the labels of another window's entry. If that name is not in the table, no
  // handler is set and the fields keep their own labels.
  if (const WindowDefinition* labels = FindWindowDefinition(window.labelsFrom))
    detail.AfterOpen = [labels](TDataSet& ds) { LabelWindowFields(*labels, ds); };
}

// Accepts a title or a position counted from 1: for frmBiEmple, " contratos " and "1" both find
// the same detail. The first match wins.
const WindowDetail* FindWindowDetail(const WindowDefinition& window, const std::string& key) {
  const std::string upper = UpperCase(Trim(key));
  for (size_t i = 0; i < window.details.size(); ++i) {
    const WindowDetail& d = window.details[i];
    if (UpperCase(d.title) == upper || std::to_string(i + 1) == upper) return &d;
  }
  return nullptr;
}

}  // namespace quorix
