/*
 * Runs the online calculation and answers questions about stored values. For each permitted
 * variable, and after them each permitted indicator, a run sets the period, has the matching
 * module compute the value and appends a row to IG_HISTT. The period is shared state:
 * CalcularFrecuencia must set it before the calculation that reads it. The getters answer from
 * prefetched values when these can decide, and otherwise send one statement through a reused
 * dataset.
 */
#include "engine/dtm_zelmi.h"

#include "data/audit_stamp.h"
#include "data/field.h"
#include "engine/dtm_calculo_indicador.h"
#include "engine/dtm_calculo_variable.h"
#include "engine/engine_statements.h"
#include "platform/error.h"

namespace quorix {

namespace {

// Has static lifetime, so the pointer a module keeps in reloj_ stays valid.
const SystemClock kRelojSistema;

void Preparar(SClientDataSet& qry, const char* name, SDCOMConnection& conn, const char* provider,
              const char* statement) {
  qry.SetName(name);
  qry.SetRemoteServer(&conn);
  qry.ProviderName = provider;
  // Without a statement here, the dataset gets its text from Reemplazar before each opening.
  if (statement) qry.SetCommandText(statement);
}

// Drops the rows and the cursor of the previous statement, so a dataset must not be given a new
// one while a loop still walks it.
void Reemplazar(SClientDataSet& qry, const SqlLines& lines) {
  qry.Close();
  qry.SetSQL(lines);
}

// Closes the run of the variable module whatever way the run ends.
class Corrida {
 public:
  Corrida(TDtmCalculoVariable& variable, bool memo) : variable_(variable) {
    variable_.IniciarCorrida(memo);
  }
  ~Corrida() { variable_.TerminarCorrida(); }
  Corrida(const Corrida&) = delete;
  Corrida& operator=(const Corrida&) = delete;

 private:
  TDtmCalculoVariable& variable_;
};

}  // namespace

TDtmZelmi::TDtmZelmi(SessionReaders sesion, const IClock* reloj)
    : sesion_(std::move(sesion)), reloj_(reloj ? reloj : &kRelojSistema) {
  DCOMCnction_.SetName("DCOMCnction");
  Preparar(QryVariables_, "QryVariables", DCOMCnction_, "DtsPVariables", nullptr);
  Preparar(QryIndicador_, "QryIndicador", DCOMCnction_, "DtsPIndicador", nullptr);
  Preparar(QryIgHvari_, "QryIgHvari", DCOMCnction_, "DtsPIgHvari", nullptr);
  Preparar(QryIgHisto_, "QryIgHisto", DCOMCnction_, "DtsPIgHisto", nullptr);
  Preparar(QryLHisto_, "QryLHisto", DCOMCnction_, "DtsPLHisto", "SELECT * FROM IG_HISTT");
  Preparar(QryInsHisto_, "QryInsHisto", DCOMCnction_, "DtsPInsHisto", "SELECT * FROM IG_HISTT");
  QryInsHisto_.SMainTable = "IG_HISTT";
  Preparar(QryTemporal_, "QryTemporal", DCOMCnction_, "DtsPTemporal", nullptr);
  // Built last, since the variable module's constructor already takes the connection from this
  // object.
  variable_ = std::make_unique<TDtmCalculoVariable>(*this);
  indicador_ = std::make_unique<TDtmCalculoIndicador>(*this);
}

// Defined here, where both calculation modules are complete types, as unique_ptr needs to delete
// them.
TDtmZelmi::~TDtmZelmi() = default;

TDateTime TDtmZelmi::BuscarFechaServidor() { return DCOMCnction_.ServerNow(); }

void TDtmZelmi::CalcularFrecuencia(const Variant& pVrTfrMedi, const Variant& pVrFreMedi) {
  (void)pVrFreMedi;  // a null count is taken as 1; the count does not change the period
  const TDateTime cliente(reloj_->Now().DatePart());
  // The server's date is passed as a function, so it is asked for only by the types that use it; a
  // null type and "M" work with the client's date. For "T" on a server date in May 2024, (5 - 1) /
  // 3 = 1 selects 1 January to 31 March 2024. The present period goes in as well because an
  // unknown code returns it unchanged.
  const TPeriodo p = CalcularPeriodo(pVrTfrMedi, [this] { return BuscarFechaServidor(); }, cliente,
                                     {gDtFecInic, gDtFecFina});
  gDtFecInic = p.inicio;
  gDtFecFina = p.fin;
}

void TDtmZelmi::CalcularDatos() {
  QryLHisto_.Close();
  // Lives until the method ends, so the remembered results are dropped even when a variable or an
  // indicator throws.
  const Corrida corrida(*variable_, memoSqlBase_);
  // One company and one user for the whole run.
  const int codEmpr = CodEmpr();
  const std::string usuario = CodigoUsuario();
  variable_->AbrirQueryVariables(codEmpr);

  Reemplazar(QryVariables_, SqlVariablesPermitidas(usuario, codEmpr));
  QryVariables_.Open();
  for (QryVariables_.First(); !QryVariables_.Eof(); QryVariables_.Next()) {
    // Must come before AplicarIgHvari: the variable's SQL parameters and its memo key are taken
    // from this period.
    CalcularFrecuencia(QryVariables_.FieldByName("TFR_MEDI").Value(),
                       QryVariables_.FieldByName("FRE_MEDI").Value());
    AplicarIgHvari(QryVariables_.FieldByName("COD_VARI").AsString());
  }

  indicador_->AbrirQueryVariables(codEmpr);
  // Opened again after the variable loop, so that rows held from an earlier run are not used.
  indicador_->QryIgHVari().Close();
  indicador_->QryIgHVari().Open();

  Reemplazar(QryIndicador_, SqlIndicadoresPermitidos(usuario, codEmpr));
  QryIndicador_.Open();
  for (QryIndicador_.First(); !QryIndicador_.Eof(); QryIndicador_.Next()) {
    CalcularFrecuencia(QryIndicador_.FieldByName("TFR_MEDI").Value(),
                       QryIndicador_.FieldByName("FRE_MEDI").Value());
    // An indicator brings its formula in the row itself, while a variable is passed by code and
    // its method is looked up in the open list.
    AplicarIgHisto(QryIndicador_.FieldByName("COD_INDI").AsString(),
                   QryIndicador_.FieldByName("FOR_VARI").AsString());
  }
}

void TDtmZelmi::AplicarIgHvari(const std::string& pStCodVari) {
  Variant v;
  // The code is parsed as a formula with a single identifier. If this throws, no row is appended.
  variable_->CalcularVariables(pStCodVari, v);
  InsertarFila(pStCodVari, "V", v);
}

void TDtmZelmi::AplicarIgHisto(const std::string& pStCodIndi, const std::string& pStForVari) {
  Variant v;
  indicador_->CalcularIndicador(pStForVari, v);
  InsertarFila(pStCodIndi, "I", v);
}

void TDtmZelmi::InsertarFila(const std::string& codigo, const char* tipo, const Variant& valor) {
  const int codEmpr = CodEmpr();
  Reemplazar(QryTemporal_, SqlMaximoHistt(codEmpr));
  QryTemporal_.Open();
  // Read again for every row, because each insert raises it: a maximum of 41 gives row 42, and 0
  // gives row 1.
  const int maximo = QryTemporal_.FieldByName("MAXIMO").AsInteger();
  const int n = maximo == 0 ? 1 : maximo + 1;
  // Asked for before Append, so a connection error here leaves the insert dataset untouched.
  const TDateTime hora = BuscarFechaServidor();

  if (!QryInsHisto_.Active()) QryInsHisto_.Open();
  // Nothing half-written: a row that cannot be completed or sent leaves no pending change.
  QryInsHisto_.Append();
  try {
    const std::string usuario = CodigoUsuario();
    StampAudit(QryInsHisto_, &usuario, hora, "M");
    QryInsHisto_.FieldByName("COD_EMPR").SetAsInteger(codEmpr);
    QryInsHisto_.FieldByName("RMT_HIST").SetAsInteger(n);
    QryInsHisto_.FieldByName("VAL_VARI").SetValue(valor);
    QryInsHisto_.FieldByName("COD_VARI").SetAsString(codigo);
    QryInsHisto_.FieldByName("TIP_VARI").SetAsString(tipo);
    // Both value columns get the same number; GetValorOnLine tests VAL_VARI for null and returns
    // VAL_ANTE.
    QryInsHisto_.FieldByName("VAL_ANTE").SetValue(valor);
    QryInsHisto_.Post();
  } catch (...) {
    // Two stages to undo: Cancel drops a row still being edited, CancelUpdates one that was posted
    // locally but not delivered. Without them the leftover row would still be pending at the next
    // insert.
    if (QryInsHisto_.State() != DataSetState::Browse) QryInsHisto_.Cancel();
    if (QryInsHisto_.ChangeCount() > 0) QryInsHisto_.CancelUpdates();
    throw;
  }
}

Variant TDtmZelmi::ValorHistorico(SClientDataSet& qry, const std::vector<std::string>& lines,
                                  const char* campo, const std::string& pStTipFrec) {
  // Relies on the statement listing the latest row first. With 120 for June and 110 for May, "U"
  // gives 120 and any other text 110; with June alone the other text gives 0. A null in the latest
  // row also gives 0, whatever the second row holds.
  Variant result = 0;
  Reemplazar(qry, lines);
  qry.Params().ParamByName("FECPROC").SetAsDateTime(BuscarFechaServidor());
  qry.Open();
  if (!qry.Eof() && !qry.FieldByName(campo).IsNull()) {
    if (pStTipFrec == "U") {
      result = qry.FieldByName(campo).Value();
    } else if (qry.RecordCount() >= 2) {
      qry.Next();
      result = qry.FieldByName(campo).Value();
    }
  }
  qry.Close();
  return result;
}

void TDtmZelmi::PrefetchValues(bool snapshot) {
  // Filled locally and moved into the member at the end, so a query that fails leaves the earlier
  // prefetch as it was. The company is kept with the values because the history getters ignore
  // them once another company is current.
  Prefetched p{CodEmpr(), {}, {}, std::nullopt};
  // One date serves both histories, so they are cut off at the same moment.
  const TDateTime fecha = BuscarFechaServidor();
  auto history = [&](SClientDataSet& qry, const SqlLines& lines, const char* codigo,
                     const char* campo, HistoryPrefetch& into) {
    Reemplazar(qry, lines);
    qry.Params().ParamByName("FECPROC").SetAsDateTime(fecha);
    qry.Open();
    // Looked up once per opening; each reference reads whatever row the cursor stands on.
    TField& code = qry.FieldByName(codigo);
    TField& fecFina = qry.FieldByName("FEC_FINA");
    TField& value = qry.FieldByName(campo);
    for (qry.First(); !qry.Eof(); qry.Next()) {
      // The statement promises no order of rows, so the date travels with each value.
      into.Add(code.AsString(), fecFina.AsDateTime(), value.Value());
    }
    qry.Close();
  };
  history(QryIgHvari_, SqlHistoriasVariables(CodEmpr()), "COD_VARI", "VAL_VARI", p.variables);
  history(QryIgHisto_, SqlHistoriasIndicadores(CodEmpr()), "COD_INDI", "VAL_VALH", p.indicadores);
  if (snapshot) {
    // Engaged even when the table has no rows: that records "read and empty", whereas nullopt
    // sends GetValorOnLine to the server.
    p.snapshot.emplace();
    Reemplazar(QryLHisto_, SqlValoresOnLine());
    QryLHisto_.Open();
    TField& code = QryLHisto_.FieldByName("COD_VARI");
    TField& type = QryLHisto_.FieldByName("TIP_VARI");
    TField& valVari = QryLHisto_.FieldByName("VAL_VARI");
    TField& valAnte = QryLHisto_.FieldByName("VAL_ANTE");
    for (QryLHisto_.First(); !QryLHisto_.Eof(); QryLHisto_.Next()) {
      p.snapshot->Add(code.AsString(), type.AsString(), valVari.Value(), valAnte.Value());
    }
    QryLHisto_.Close();
  }
  // The values stay as read: rows that InsertarFila appends later do not show in them until the
  // next prefetch or drop.
  prefetched_ = std::move(p);
}

void TDtmZelmi::DropPrefetchedValues() { prefetched_.reset(); }

Variant TDtmZelmi::GetValorVariable(const std::string& pStCodVari, const std::string& pStTipFrec) {
  if (prefetched_ && prefetched_->codEmpr == CodEmpr()) {
    // An empty result means that memory cannot decide, as with tied dates, and the single query
    // below answers.
    if (std::optional<Variant> v = prefetched_->variables.Valor(pStCodVari, pStTipFrec)) return *v;
  }
  return ValorHistorico(QryIgHvari_, SqlHistoriaVariable(CodEmpr(), pStCodVari), "VAL_VARI",
                        pStTipFrec);
}

Variant TDtmZelmi::GetValorIndicador(const std::string& pStCodVari, const std::string& pStTipFrec) {
  if (prefetched_ && prefetched_->codEmpr == CodEmpr()) {
    if (std::optional<Variant> v = prefetched_->indicadores.Valor(pStCodVari, pStTipFrec))
      return *v;
  }
  return ValorHistorico(QryIgHisto_, SqlHistoriaIndicador(CodEmpr(), pStCodVari), "VAL_VALH",
                        pStTipFrec);
}

Variant TDtmZelmi::GetValorOnLine(const std::string& pStTipo, const std::string& pStCodVari,
                                  const std::string& pStTipFrec) {
  // No company check here, in contrast to the history getters, because SqlValorOnLine does not
  // filter by company either.
  if (prefetched_ && prefetched_->snapshot) {
    if (std::optional<Variant> v = prefetched_->snapshot->Valor(pStTipo, pStCodVari, pStTipFrec)) {
      return *v;
    }
  }
  // A missing snapshot value is null, while a missing history value is 0.
  Variant result = Variant::Null();
  Reemplazar(QryLHisto_, SqlValorOnLine(pStCodVari, pStTipo));
  QryLHisto_.Open();
  if (!QryLHisto_.Eof() && !QryLHisto_.FieldByName("VAL_VARI").IsNull()) {
    if (pStTipFrec == "U") {
      result = QryLHisto_.FieldByName("VAL_ANTE").Value();
    } else if (QryLHisto_.RecordCount() >= 2) {
      QryLHisto_.Next();
      result = QryLHisto_.FieldByName("VAL_ANTE").Value();
    }
  }
  QryLHisto_.Close();
  return result;
}

}  // namespace quorix
