#pragma once
// TDtmCalculoIndicador: computes one indicator from its formula (FOR_VARI). The names of the
// formula are read from the online snapshot IG_HISTT; a name missing there that is a variable
// of the company is computed on demand for its own period and added to the snapshot.

#include <memory>
#include <string>
#include <string_view>

#include "data/s_client_dataset.h"
#include "engine/code_index.h"
#include "engine/math_parser.h"
#include "platform/variant.h"

namespace quorix {

class TDtmZelmi;

class TDtmCalculoIndicador {
 public:
  explicit TDtmCalculoIndicador(TDtmZelmi& zelmi);
  TDtmCalculoIndicador(const TDtmCalculoIndicador&) = delete;
  TDtmCalculoIndicador& operator=(const TDtmCalculoIndicador&) = delete;

  // Evaluates the indicator formula with the module's evaluator and stores its value as an
  // 8-byte float (0 for a formula with a syntax or calculation error). Throws the not-exists
  // error of a name that is neither in the snapshot nor a variable of the company, and the
  // errors of an on-demand variable.
  void CalcularIndicador(const std::string& pStVariable, Variant& PVaValVari);

  // Closes this module's variable list, sets P_COD_EMPR and reopens it.
  void AbrirQueryVariables(int pSmCodEmpr);

  SClientDataSet& QryIgVaria() { return QryIgVaria_; }
  // Every snapshot row (provider DtsPIgHistov).
  SClientDataSet& QryIgHVari() { return QryIgHVari_; }

 private:
  // Reads a name of the formula from the snapshot (through the index's values, without moving
  // the snapshot's cursor), computing a missing variable of the company first.
  void MthPrsrHistoricoGetVar(TMathParser& Sender, std::string_view VarName, long double& Value,
                              bool& Found);
  const CodeIndex::Row& BuscarEnLinea(std::string_view name);

  TDtmZelmi& zelmi_;
  SClientDataSet QryIgVaria_;
  SClientDataSet QryIgHVari_;
  CodeIndex variablePorCodigo_{QryIgVaria_, "COD_VARI"};
  CodeIndex enLineaPorCodigo_{QryIgHVari_, "COD_VARI", "VAL_VARI"};
  TMathParser MthPrsrHistorico;
};

}  // namespace quorix
