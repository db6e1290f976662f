#pragma once
// TDtmZelmi, engine half: the connection to the application server, the calculation period,
// the online calculation run that fills the snapshot IG_HISTT, and the getters of history and
// snapshot values. The current company and the session user are read, never kept: whoever owns
// them (the application object and the session start) hands the module its readers. The
// session module (login, company list, panel) builds on this class: it configures and opens
// DCOMCnction() before any calculation.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "engine/frequency.h"
#include "engine/value_prefetch.h"
#include "platform/clock.h"
#include "platform/variant.h"

namespace quorix {

class TDtmCalculoVariable;
class TDtmCalculoIndicador;

// Where the module reads the session values it uses.
struct SessionReaders {
  std::function<int()> codEmpr;                // the current company code
  std::function<std::string()> codigoUsuario;  // the session user (gStCodiUsua)
};

class TDtmZelmi {
 public:
  // `reloj` gives the client's date (its time of day is dropped); the machine's clock when
  // null. The clock and whatever the readers read must outlive the module.
  explicit TDtmZelmi(SessionReaders sesion, const IClock* reloj = nullptr);
  virtual ~TDtmZelmi();
  TDtmZelmi(const TDtmZelmi&) = delete;
  TDtmZelmi& operator=(const TDtmZelmi&) = delete;

  SDCOMConnection& DCOMCnction() { return DCOMCnction_; }
  TDtmCalculoVariable& DtmCalculoVariable() { return *variable_; }
  TDtmCalculoIndicador& DtmCalculoIndicador() { return *indicador_; }

  // The current company code, read from its owner.
  int CodEmpr() const { return sesion_.codEmpr(); }
  // The session user (ACT_USUA of the snapshot rows, permissions of the panel), read from its
  // owner.
  std::string CodigoUsuario() const { return sesion_.codigoUsuario(); }
  // The current calculation period; only CalcularFrecuencia writes it.
  TDateTime gDtFecInic;
  TDateTime gDtFecFina;

  // Answers identical base SQL statements of one run from memory (on by default).
  void SetMemoSqlBase(bool on) { memoSqlBase_ = on; }

  // One online calculation run: every permitted variable, then every permitted indicator by
  // ascending priority, each appended to IG_HISTT. Throws the first error of a variable, an
  // indicator, the server's date or a dataset; rows written before it stay.
  void CalcularDatos();
  // Sets gDtFecInic and gDtFecFina for the frequency type; the count has no effect. Throws the
  // server's error of BuscarFechaServidor.
  void CalcularFrecuencia(const Variant& pVrTfrMedi, const Variant& pVrFreMedi);
  // Computes the variable and appends its "V" row to the snapshot.
  void AplicarIgHvari(const std::string& pStCodVari);
  // Computes the indicator from its formula and appends its "I" row to the snapshot.
  void AplicarIgHisto(const std::string& pStCodIndi, const std::string& pStForVari);

  // The latest ("U") or the previous (any other text) value of the history up to the server's
  // date, or 0 when there is none.
  Variant GetValorVariable(const std::string& pStCodVari, const std::string& pStTipFrec);
  Variant GetValorIndicador(const std::string& pStCodVari, const std::string& pStTipFrec);
  // The latest ("U") or the previous snapshot value of a "V" or "I" row, or null.
  Variant GetValorOnLine(const std::string& pStTipo, const std::string& pStCodVari,
                         const std::string& pStTipFrec);

  // Reads the history of the current company up to the server's date, and with `snapshot` the
  // session's snapshot, in one query each; until DropPrefetchedValues the three getters answer
  // from what was read, exactly as their own statements would, and ask the server only where
  // rows that tie decide the answer. For loads that ask every row's values at once. Throws the
  // server's or the dataset's Error.
  void PrefetchValues(bool snapshot);
  void DropPrefetchedValues();

  // The server's current date and time. Throws the connection's error.
  TDateTime BuscarFechaServidor();

  SClientDataSet& QryVariables() { return QryVariables_; }
  SClientDataSet& QryIndicador() { return QryIndicador_; }
  SClientDataSet& QryIgHvari() { return QryIgHvari_; }
  SClientDataSet& QryIgHisto() { return QryIgHisto_; }
  SClientDataSet& QryLHisto() { return QryLHisto_; }
  SClientDataSet& QryInsHisto() { return QryInsHisto_; }
  SClientDataSet& QryTemporal() { return QryTemporal_; }

 private:
  void InsertarFila(const std::string& codigo, const char* tipo, const Variant& valor);
  Variant ValorHistorico(SClientDataSet& qry, const std::vector<std::string>& lines,
                         const char* campo, const std::string& pStTipFrec);

  SessionReaders sesion_;
  const IClock* reloj_;
  SDCOMConnection DCOMCnction_;
  SClientDataSet QryVariables_;
  SClientDataSet QryIndicador_;
  SClientDataSet QryIgHvari_;
  SClientDataSet QryIgHisto_;
  SClientDataSet QryLHisto_;
  SClientDataSet QryInsHisto_;
  SClientDataSet QryTemporal_;
  std::unique_ptr<TDtmCalculoVariable> variable_;
  std::unique_ptr<TDtmCalculoIndicador> indicador_;
  bool memoSqlBase_ = true;
  struct Prefetched {
    int codEmpr;
    HistoryPrefetch variables;
    HistoryPrefetch indicadores;
    std::optional<SnapshotPrefetch> snapshot;
  };
  std::optional<Prefetched> prefetched_;
};

}  // namespace quorix
