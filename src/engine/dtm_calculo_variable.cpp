/*
 * Computes a variable's value by recursive descent: a formula is parsed, and each identifier in it
 * comes back through EvaluarVariable, which picks a nested formula, an SQL statement or a server
 * procedure from the variable's row. AbrirQueryVariables must have opened the list for the company
 * first. Nested evaluations share that list's cursor and the chain that detects cycles. Results of
 * SQL statements are kept only between IniciarCorrida and TerminarCorrida.
 */
#include "engine/dtm_calculo_variable.h"

#include <cctype>

#include "engine/dtm_zelmi.h"
#include "engine/math_parser.h"
#include "engine/qry_ig_varia.h"
#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {

namespace {

// Null and empty text both mean that the method is not assigned; a text of blanks counts as
// assigned.
bool TieneMetodo(const Variant& v) { return !v.IsEmptyOrNull() && !VarToStr(v).empty(); }

// The cast to unsigned char matters for accented letters: toupper is undefined for a negative
// char.
std::string Mayusculas(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A statement that reads the snapshot can give another answer after each row the run writes.
bool Memorizable(const std::string& sql) {
  // The name counts wherever it stands in the text, even inside a longer name; such a match costs
  // only a repeated query.
  return Mayusculas(sql).find("IG_HISTT") == std::string::npos;
}

}  // namespace

TDtmCalculoVariable::TDtmCalculoVariable(TDtmZelmi& zelmi) : zelmi_(zelmi) {
  PrepararQryIgVaria(QryIgVaria_, zelmi_.DCOMCnction());

  QryVariable_.SetName("QryVariable");
  QryVariable_.SetRemoteServer(&zelmi_.DCOMCnction());
  QryVariable_.ProviderName = "DtsPVariable";
}

TDtmCalculoVariable::~TDtmCalculoVariable() = default;

void TDtmCalculoVariable::AbrirQueryVariables(int pSmCodEmpr) {
  if (QryIgVaria_.Active()) QryIgVaria_.Close();
  QryIgVaria_.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(static_cast<int16_t>(pSmCodEmpr));
  QryIgVaria_.Open();
}

void TDtmCalculoVariable::IniciarCorrida(bool usarMemo) {
  usarMemo_ = usarMemo;
  memo_.clear();
}

void TDtmCalculoVariable::TerminarCorrida() {
  usarMemo_ = false;
  memo_.clear();
}

void TDtmCalculoVariable::CalcularVariables(const std::string& pStVariable, Variant& PVaValVari) {
  // A new evaluator for every call: evaluations nest through the identifier handler.
  TMathParser parser;
  parser.SetOnGetVar(
      [this](TMathParser& sender, std::string_view name, long double& value, bool& found) {
        MthPrsrVariableGetVar(sender, std::string(name), value, found);
      });
  parser.SetParseString(pStVariable);
  parser.Parse();
  PVaValVari = static_cast<double>(parser.ParseValue());
}

void TDtmCalculoVariable::MthPrsrVariableGetVar(TMathParser&, const std::string& VarName,
                                                long double& Value, bool& Found) {
  Variant v;
  // EvaluarVariable returns true or throws, so an unknown name stops the calculation and is not
  // reported to the parser as not found.
  Found = EvaluarVariable(VarName, v);
  Value = v.AsDouble();  // a value that does not convert raises the conversion error
}

bool TDtmCalculoVariable::EvaluarVariable(const std::string& name, Variant& v) {
  if (!variablePorCodigo_.Locate(name)) {
    throw Error("Variable " + name + " No Existe en la Base de Datos!!!");
  }
  // Locate and Enter stand outside the try: their errors get no prefix for this name, only those
  // of the variables that enclose it.
  const VariableChain::Link link = chain_.Enter(name);
  try {
    // The three methods are copied before any is run, because a nested variable moves the shared
    // cursor to its own row.
    const Variant forVarv = QryIgVaria_.FieldByName("FOR_VARV").Value();
    const Variant sqlBase = QryIgVaria_.FieldByName("SQL_BASE").Value();
    const Variant nomProc = QryIgVaria_.FieldByName("NOM_PROC").Value();
    // The first assigned method wins: formula, then SQL, then procedure.
    if (TieneMetodo(forVarv)) {
      CalcularVariables(forVarv.AsString(), v);
    } else if (TieneMetodo(sqlBase)) {
      EjecutarSqlBase(v);
    } else if (TieneMetodo(nomProc)) {
      EjecutarProcedimiento(v);
    } else {
      throw Error("Variable no tiene metodo de Evaluación asignado!!!");
    }
  } catch (const SilentAbort&) {
    // Kept apart from the next handler so that it leaves with its own type and without the prefix.
    throw;
  } catch (const std::exception& e) {
    throw Error("Problemas Calculando Variable : " + name + " " + FailureText(e));
  }
  if (v.IsEmptyOrNull()) v = 0.0;
  return true;
}

void TDtmCalculoVariable::EjecutarSqlBase(Variant& v) {
  const std::string sql = QryIgVaria_.FieldByName("SQL_BASE").AsString();
  const TDateTime inicio = zelmi_.gDtFecInic;
  const TDateTime fin = zelmi_.gDtFecFina;
  const int empresa = zelmi_.CodEmpr();
  // The period belongs in the key because it changes from variable to variable within a run: one
  // text used by a monthly and a yearly variable gives two entries.
  const auto key = std::make_tuple(sql, inicio.Value(), fin.Value(), empresa);
  const bool memo = usarMemo_ && Memorizable(sql);
  if (memo) {
    const auto hit = memo_.find(key);
    if (hit != memo_.end()) {
      v = hit->second;
      return;
    }
  }

  if (QryVariable_.Active()) QryVariable_.Close();
  QryVariable_.SQL().SetText(sql);
  TParams& params = QryVariable_.Params();
  for (int i = 0; i < params.Count(); ++i) {
    TParam& p = params[i];
    const std::string upper = Mayusculas(p.Name());
    if (upper == "FECINIC") {
      p.SetAsDateTime(inicio);
    } else if (upper == "FECFINA") {
      p.SetAsDateTime(fin);
    } else if (upper == "CODEMPR") {
      p.SetAsSmallInt(static_cast<int16_t>(empresa));
    } else {
      // Only the three names above can be bound; another one fails before the statement is sent.
      throw Error("Parametro de SQL No Válido");
    }
  }
  QryVariable_.Open();
  v = QryVariable_.Eof() || QryVariable_.FieldCount() == 0 ? Variant::Null()
                                                           : QryVariable_.Fields(0).Value();
  if (v.IsNull()) v = 0.0;
  // Stored after the null has become 0 and only on success, so a failed statement runs again when
  // next asked for.
  if (memo) memo_.emplace(key, v);
}

void TDtmCalculoVariable::EjecutarProcedimiento(Variant& v) {
  // The slots are the procedure name in an array, the output values and the message text; the last
  // two are read back after the call.
  std::vector<Variant> args{VarArrayOf({QryIgVaria_.FieldByName("NOM_PROC").Value()}), Variant(),
                            Variant(std::string())};
  const Variant result = zelmi_.DCOMCnction().AppServer().CallMethod("Procedimientos", args);
  if (!result.IsEmptyOrNull() && result.AsInteger() == 1) {
    throw Error("Definición de Contratos: " + VarToStr(args[2]));
  }
  const Variant& salida = args[1];
  // No output is not an error: the null becomes 0 in EvaluarVariable.
  if (!salida.IsArray() || salida.AsArray().Count() == 0) {
    v = Variant::Null();
    return;
  }
  const VariantArray& items = salida.AsArray();
  v = items[items.LowBound()];
}

}  // namespace quorix
