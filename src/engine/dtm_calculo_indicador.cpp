#include "engine/dtm_calculo_indicador.h"

#include "engine/dtm_zelmi.h"
#include "engine/qry_ig_varia.h"
#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {

TDtmCalculoIndicador::TDtmCalculoIndicador(TDtmZelmi& zelmi) : zelmi_(zelmi) {
  PrepararQryIgVaria(QryIgVaria_, zelmi_.DCOMCnction());

  QryIgHVari_.SetName("QryIgHVari");
  QryIgHVari_.SetRemoteServer(&zelmi_.DCOMCnction());
  QryIgHVari_.ProviderName = "DtsPIgHistov";
  QryIgHVari_.SetCommandText("SELECT * FROM IG_HISTT");

  MthPrsrHistorico.SetOnGetVar(
      [this](TMathParser& sender, std::string_view name, long double& value, bool& found) {
        MthPrsrHistoricoGetVar(sender, std::string(name), value, found);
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

void TDtmCalculoIndicador::MthPrsrHistoricoGetVar(TMathParser&, const std::string& VarName,
                                                  long double& Value, bool& Found) {
  Variant v;
  Found = BuscarEnLinea(VarName, v);
  Value = v.AsDouble();
}

bool TDtmCalculoIndicador::BuscarEnLinea(const std::string& name, Variant& v) {
  if (!enLineaPorCodigo_.Locate(name)) {
    if (variablePorCodigo_.Locate(name)) {
      // Computed for its own period; the period stays at this variable's until the next item.
      zelmi_.CalcularFrecuencia(QryIgVaria_.FieldByName("TFR_MEDI").Value(),
                                QryIgVaria_.FieldByName("FRE_MEDI").Value());
      zelmi_.AplicarIgHvari(name);
      QryIgHVari_.Close();
      QryIgHVari_.Open();
    }
    if (!enLineaPorCodigo_.Locate(name)) {
      throw Error("Variable " + name + " No Existe en la Base de Datos!!!");
    }
  }
  try {
    const Variant value = QryIgHVari_.FieldByName("VAL_VARI").Value();
    v = value.IsEmptyOrNull() ? Variant(0.0) : value;
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error("Problemas Calculando Variable : " + name + " " + FailureText(e));
  }
  if (v.IsEmptyOrNull()) v = 0.0;
  return true;
}

}  // namespace quorix
