/*
 * Rebuilds a client dataset's statement on every use from the text Inicializar captured, not from
 * the last rebuilt one, so conditions do not pile up. Click takes the field rows through the
 * dialog, keeps what was accepted and ends in KqueryJoin when employee filters are in use,
 * otherwise in Kquery. Both add the company, let the owner set the params, append the condition
 * and open the dataset through Open. Inicializar has to come before a direct call to either.
 */
#include "components/qbe/tq_sdb_qbe.h"

#include "components/qbe/field_list.h"
#include "components/qbe/saved_queries.h"
#include "data/client_dataset.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorix {

namespace {

// An empty list gives an empty string, so a caller that writes WHERE in front must supply at least
// one part.
std::string JoinAnd(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " AND ") + p;
  return out;
}

}  // namespace

TQSDBQbe::TQSDBQbe(std::string name) : name_(std::move(name)) {}

// Null when Dataset is null or of another kind; the callers then return without doing anything.
TClientDataSet* TQSDBQbe::ClientDataSet() const { return dynamic_cast<TClientDataSet*>(Dataset); }

// The public fields are copies of the analysis, so a value the owner assigns to them lasts only
// until the next call.
void TQSDBQbe::Analyse(const std::string& sql) {
  base_ = AnalyseBaseStatement(sql);
  GStTabEmpr = base_.GStTabEmpr;
  FExJoin = base_.FExJoin;
  FExAlias = base_.FExAlias;
  FBoNmContr = base_.FBoNmContr;
  FBoBiEmple = base_.FBoBiEmple;
}

void TQSDBQbe::Inicializar(bool auditor) {
  // Conditions kept from an earlier statement may name columns the new one lacks.
  gArCampos.clear();
  Auditor = auditor;
  TClientDataSet* ds = ClientDataSet();
  FSQLOrig = ds ? ds->CommandText() : std::string();
  sortOrig_ = ds ? ds->SortOrder() : std::vector<SortField>{};
  Analyse(FSQLOrig);
  FInicializo = true;
}

bool TQSDBQbe::HasCompany() const {
  const std::string c = Trim(FCodEmpr);
  return !c.empty() && c != "0";
}

// The code goes into the statement as text, so only digits with an optional leading minus pass: "
// 12 " gives 12 and "-5" stays, while "-" and "1 OR 1" throw.
std::string TQSDBQbe::CompanyCode() const {
  const std::string c = Trim(FCodEmpr);
  bool digits = !c.empty();
  for (size_t i = 0; i < c.size(); ++i)
    if (!(c[i] >= '0' && c[i] <= '9') && !(i == 0 && c[i] == '-' && c.size() > 1)) digits = false;
  if (!digits) throw Error("Código de empresa no válido: " + FCodEmpr);
  return c;
}

// Otherwise a WHERE is already there: in the base when Tag is set, or written by Kquery for the
// company.
bool TQSDBQbe::ConditionsOpenWhere() const { return Tag == 0 && !HasCompany(); }

void TQSDBQbe::OrderRowsFor(const std::string& statement) {
  TClientDataSet* ds = ClientDataSet();
  if (!ds) return;
  const size_t order = FindSqlWord(statement, "ORDER");
  const bool ordered =
      order != std::string::npos && FindSqlWord(statement, "BY", order) != std::string::npos;
  // Restoring the captured order matters after a use with ORDER BY: that use cleared the
  // client-side order, and a later one without it would stay unsorted.
  ds->SetSortOrder(ordered ? std::vector<SortField>{} : sortOrig_);
}

void TQSDBQbe::Open(TClientDataSet& ds, const std::string& statement) {
  ds.SetCommandText(statement);
  OrderRowsFor(statement);
  try {
    ds.Open();
  } catch (const Error& e) {
    // Keeps the failed statement with the server's message, both in the field and in the
    // exception, so the form can show which criterion was sent.
    FMensajeError = std::string(e.what()) + "\n" + kCriterio + "\n" + ds.CommandText();
    throw Error(FMensajeError, ds.CommandText());
  }
}

void TQSDBQbe::Kquery(const std::string& condition) {
  TClientDataSet* ds = ClientDataSet();
  if (!ds) return;
  ds->Close();
  ds->SetCommandText(FSQLOrig);
  if (Refrescar) Analyse(FSQLOrig);
  if (HasCompany()) {
    // With a join or an alias the column is qualified, as a bare COD_EMPR could be ambiguous
    // between tables. Table E, company 1 and Tag 0 give " WHERE E.COD_EMPR = 1".
    const std::string column = FExJoin || FExAlias ? GStTabEmpr + ".COD_EMPR = " : "COD_EMPR = ";
    ds->SetCommandText(ds->CommandText() +
                       UpperCase((Tag != 0 ? " AND " : " WHERE ") + column + CompanyCode()));
  }
  if (OnSetupParametros) OnSetupParametros(*this);
  // Reads the text back from the dataset, so a change the owner made in OnSetupParametros is kept.
  Open(*ds, Trim(ds->CommandText()) + condition);
}

void TQSDBQbe::KqueryJoin(const std::string& condition) {
  TClientDataSet* ds = ClientDataSet();
  if (!ds) return;
  const bool hasCodEmpr = ds->FindField("COD_EMPR") != nullptr;  // read while the fields stand
  ds->Close();
  ds->SetCommandText(FSQLOrig);
  if (Refrescar) Analyse(FSQLOrig);
  const std::string& t = GStTabEmpr;
  // The employee tables as the statement names them: the main table itself when it is one.
  const bool mainIsContract = SameText(base_.mainTable, "NM_CONTR");
  const bool mainIsPerson = SameText(base_.mainTable, "BI_EMPLE");
  // Filters must use the name the statement gives the table: for "FROM NM_CONTR C" that is C,
  // otherwise the plain name of the table joined below.
  const std::string contract = mainIsContract ? t : "NM_CONTR";
  const std::string person = mainIsPerson ? t : "BI_EMPLE";
  // Decides whether the result has one row per contract or per employee. The search is for part of
  // the name, so "C.NRO_CONT" counts.
  bool hasNroCont = false;
  for (const TArCampos& r : gArCampos)
    if (FindText(r.lStNombCampo, "NRO_CONT") != std::string::npos) hasNroCont = true;

  std::string from = base_.fromPart;
  std::vector<std::string> joins;
  std::string filters;
  if (HasCompany()) joins.push_back(t + ".COD_EMPR = " + CompanyCode());
  if (Filtros.ContractInUse() || !Filtros.FStValorIndicador.empty()) {
    if (!base_.FBoNmContr) from += ", NM_CONTR";
    if (!mainIsContract) {
      joins.push_back(t + ".COD_EMPR = NM_CONTR.COD_EMPR");
      joins.push_back(t + ".COD_EMPL = NM_CONTR.COD_EMPL");
      // Ties the row to its own contract; without it any contract of the employee can satisfy the
      // filters.
      if (hasNroCont) joins.push_back(t + ".NRO_CONT = NM_CONTR.NRO_CONT");
    }
    if (Filtros.ContractInUse())
      for (size_t i = 0; i < Filtros.contract.size(); ++i)
        if (!Trim(Filtros.contract[i]).empty())
          filters +=
              EmployeeFilter(contract, ContractFilterRows()[i], Filtros.contract[i], FormatoFecha);
    std::string letters;
    // Each letter is checked before it is quoted into the statement: "AI" becomes 'A','I', and a
    // letter outside the five throws.
    for (char c : Filtros.FStValorIndicador) {
      if (std::string("AIPJB").find(c) == std::string::npos)
        throw ConditionError("Estado", std::string(1, c), "estado de contrato desconocido");
      letters += (letters.empty() ? "'" : ",'") + std::string(1, c) + "'";
    }
    if (!letters.empty()) filters += " AND " + contract + ".IND_ACTI in (" + letters + ")";
  }
  if (Filtros.PersonalInUse()) {
    if (!base_.FBoBiEmple) from += ", BI_EMPLE";
    if (!mainIsPerson) {
      joins.push_back(t + ".COD_EMPL = BI_EMPLE.COD_EMPL");
      if (hasCodEmpr) joins.push_back(t + ".COD_EMPR = BI_EMPLE.COD_EMPR");
    }
    for (size_t i = 0; i < Filtros.personal.size(); ++i)
      if (!Trim(Filtros.personal[i]).empty())
        filters +=
            EmployeeFilter(person, PersonalFilterRows()[i], Filtros.personal[i], FormatoFecha);
  }
  // The status filter starts with " AND ", so the WHERE needs a first term. This happens when the
  // main table is itself the filtered one and there is no company.
  if (joins.empty()) joins.push_back("1 = 1");

  std::string statement;
  if (hasNroCont) {
    // One row per contract: the main table's rows of the joined selection.
    std::vector<std::string> where;
    // The parentheses keep an OR in the base clause together; without them "a OR b AND c" would
    // let rows matching a past the joins and filters.
    if (base_.hasWhere) where.push_back("(" + base_.whereClause + ")");
    where.insert(where.end(), joins.begin(), joins.end());
    statement = "SELECT " + t + ".* " + from + " WHERE " + JoinAnd(where) + filters;
  } else {
    // One row per employee: the main table's rows whose employee the joined selection holds.
    statement = Trim(FSQLOrig) + (Tag != 0 ? " AND " : " WHERE ");
    // The company is repeated outside the subselect because IN compares employee codes only, and
    // another company may use the same code.
    if (HasCompany()) statement += t + ".COD_EMPR = " + CompanyCode() + " AND ";
    statement += t + ".COD_EMPL IN (SELECT DISTINCT " + t + ".COD_EMPL " + from + " WHERE " +
                 JoinAnd(joins) + filters + ")";
  }
  ds->SetCommandText(statement);
  if (OnSetupParametros) OnSetupParametros(*this);
  Open(*ds, Trim(ds->CommandText()) + condition);
}

QbeDialogSettings TQSDBQbe::DialogSettings(const std::vector<TArCampos>& rows) const {
  QbeDialogSettings s;
  s.rows = rows;
  s.dateFormat = FormatoFecha;
  s.restingir = Restingir;
  s.permiteFiltro = PermiteFiltro;
  s.readsNmContr = FBoNmContr;
  s.readsBiEmple = FBoBiEmple;
  s.tabEmpr = GStTabEmpr;
  s.opensWhere = ConditionsOpenWhere();
  s.filters = Filtros;
  if (!FormClassName.empty()) s.savedQueries = SavedQueryFolder::ForForm(FormClassName);
  return s;
}

bool TQSDBQbe::FboGn_LlamarQBE(std::vector<TArCampos>& rows, QbeEmployeeFilters& filters,
                               std::string& condition) {
  if (!ShowDialog || !Prompt) throw Error(name_ + ": el botón de consulta no tiene diálogo");
  QbeDialogSettings settings = DialogSettings(rows);
  // The caller's filters take the place of the button's own, which DialogSettings has filled in.
  settings.filters = filters;
  QbeDialogController dialog(std::move(settings), *Prompt);
  if (!ShowDialog(dialog)) return false;
  rows = dialog.Rows();
  filters = dialog.Filters();
  condition = dialog.ConditionText();
  // Taken over before the statement is built, so KqueryJoin reads filter dates in the format the
  // dialog ended with.
  FormatoFecha = dialog.DateFormat();
  return true;
}

void TQSDBQbe::Click() {
  if (!ClientDataSet()) return;
  if (!FInicializo) {
    // The first use captures the statement and empties gArCampos, so conditions assigned before it
    // are lost unless Inicializar ran earlier.
    Inicializar(Auditor);
  } else if (Refrescar) {
    Analyse(FSQLOrig);
  }
  QbeFieldRules rules;
  rules.auditor = Auditor;
  rules.refrescar = Refrescar;
  rules.excluirCampos = ExcluirCampos;
  // The kept rows go in as well, so the dialog opens with the conditions of the last accepted use.
  std::vector<TArCampos> rows = BuildQbeFieldList(*Dataset, base_, rules, gArCampos);
  // The dialog works on copies, so a cancel leaves the kept filters as they were.
  QbeEmployeeFilters filters = Filtros;
  std::string condition;
  if (!FboGn_LlamarQBE(rows, filters, condition)) return;
  // Stored before the dataset is opened: if the statement fails, the next use still shows the
  // conditions for correction.
  gArCampos = std::move(rows);
  Filtros = std::move(filters);
  if (Filtros.InUse()) {
    KqueryJoin(condition);
  } else {
    Kquery(condition);
  }
}

}  // namespace quorix
