/*
 * Evaluates a formula whose names are resolved through a parser callback. Each name is looked up
 * in the snapshot's index first; a miss that matches the variable list is computed through zelmi_,
 * and the snapshot is reopened to pick it up. AbrirQueryVariables must run before a formula that
 * can miss, since Locate on a closed list throws.
 */
#include "engine/dtm_calculo_indicador.h"

#include "engine/dtm_zelmi.h"
#include "engine/qry_ig_varia.h"
#include "platform/error.h"

namespace quorix {

TDtmCalculoIndicador::TDtmCalculoIndicador(TDtmZelmi& zelmi) : zelmi_(zelmi) {
  PrepararQryIgVaria(QryIgVaria_, zelmi_.DCOMCnction());

  QryIgHVari_.SetName("QryIgHVari");
  QryIgHVari_.SetRemoteServer(&zelmi_.DCOMCnction());
  QryIgHVari_.ProviderName = "DtsPIgHistov";
  QryIgHVari_.SetCommandText("SELECT * FROM IG_HISTT");

  MthPrsrHistorico.SetOnGetVar(
      [this](TMathParser& sender, std::string_view name, long double& value, bool& found) {
        MthPrsrHistoricoGetVar(sender, name, value, found);
      });
}

void TDtmCalculoIndicador::AbrirQueryVariables(int pSmCodEmpr) {
  if (QryIgVaria_.Active()) QryIgVaria_.Close();
  QryIgVaria_.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(static_cast<int16_t>(pSmCodEmpr));
  QryIgVaria_.Open();
}

void TDtmCalculoIndicador::CalcularIndicador(const std::string& pStVariable, Variant& PVaValVari) {
  MthPrsrHistorico.SetParseString(pStVariable);
  MthPrsrHistorico.Parse();
  PVaValVari = static_cast<double>(MthPrsrHistorico.ParseValue());
}

void TDtmCalculoIndicador::MthPrsrHistoricoGetVar(TMathParser&, std::string_view VarName,
                                                  long double& Value, bool& Found) {
  BuscarEnLinea(VarName).Read(Value);
  Found = true;
}

const CodeIndex::Row& TDtmCalculoIndicador::BuscarEnLinea(std::string_view name) {
  if (const CodeIndex::Row* row = enLineaPorCodigo_.Find(name)) return *row;
  const std::string code(name);
  // Locate also moves QryIgVaria_ to the variable's row, so the two fields read below are its own.
  if (variablePorCodigo_.Locate(code)) {
    // Computed for its own period; the period stays at this variable's until the next item.
    zelmi_.CalcularFrecuencia(QryIgVaria_.FieldByName("TFR_MEDI").Value(),
                              QryIgVaria_.FieldByName("FRE_MEDI").Value());
    zelmi_.AplicarIgHvari(code);
    // The reopen fires AfterOpen, which rebuilds the index; without it the Find below would miss
    // the new row.
    QryIgHVari_.Close();
    QryIgHVari_.Open();
  }
  // Still null when the name is no variable of the list or its computation added no row.
  const CodeIndex::Row* row = enLineaPorCodigo_.Find(name);
  if (!row) throw Error("Variable " + code + " No Existe en la Base de Datos!!!");
  return *row;
}

}  // namespace quorix
