#pragma once
// TDtmCalculoVariable: computes one variable of the current company for the current period by
// its evaluation method: a formula over other variables (FOR_VARV), a base SQL statement
// (SQL_BASE) run by the application server, or a server procedure (NOM_PROC).

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "data/s_client_dataset.h"
#include "engine/variable_chain.h"
#include "platform/variant.h"

namespace quorix {

class TDtmZelmi;
class TMathParser;

class TDtmCalculoVariable {
 public:
  // The module reads the period, the company and the connection of `zelmi`.
  explicit TDtmCalculoVariable(TDtmZelmi& zelmi);
  ~TDtmCalculoVariable();
  TDtmCalculoVariable(const TDtmCalculoVariable&) = delete;
  TDtmCalculoVariable& operator=(const TDtmCalculoVariable&) = delete;

  // Evaluates the formula with a new evaluator whose identifiers are variables of the company
  // and stores its value as an 8-byte float in `PVaValVari` (0 for a formula with a syntax or
  // calculation error). A variable code alone computes that variable. Throws the nested
  // "Problemas Calculando Variable : ..." errors of a variable that cannot be computed, the
  // not-exists error of an unknown name and the cycle error of a formula that refers to itself.
  void CalcularVariables(const std::string& pStVariable, Variant& PVaValVari);

  // Closes the variable list, sets P_COD_EMPR and reopens it. Throws the server's error.
  void AbrirQueryVariables(int pSmCodEmpr);

  // While a run is open, a base SQL statement already run with the same text, period and
  // company is answered from memory; procedures always run. `usarMemo` false turns that off.
  void IniciarCorrida(bool usarMemo);
  void TerminarCorrida();

  SClientDataSet& QryIgVaria() { return QryIgVaria_; }
  SClientDataSet& QryVariable() { return QryVariable_; }

 private:
  void MthPrsrVariableGetVar(TMathParser& Sender, const std::string& VarName, long double& Value,
                             bool& Found);
  bool EvaluarVariable(const std::string& name, Variant& v);
  void EjecutarSqlBase(Variant& v);
  void EjecutarProcedimiento(Variant& v);

  TDtmZelmi& zelmi_;
  SClientDataSet QryIgVaria_;
  SClientDataSet QryVariable_;
  VariableChain chain_;

  bool usarMemo_ = false;
  // (statement, start, end, company) -> first value
  std::map<std::tuple<std::string, double, double, int>, Variant> memo_;
};

}  // namespace quorix
