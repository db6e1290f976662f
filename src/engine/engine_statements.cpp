#include "engine/engine_statements.h"

namespace quorix {

std::string QuotedStr(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

SqlLines SqlVariablesPermitidas(const std::string& codUsua, int codEmpr) {
  return {
      "SELECT A.COD_VARI, A.NOM_VARI, A.TFR_MEDI,",
      "       A.FRE_MEDI, A.VAR_MENU, A.MET_MINI,",
      "       A.MET_SATI, A.NAT_VARI, A.INI_MODU",
      "FROM IG_VARIA A, IG_PINDM B",
      "WHERE A.COD_EMPR = B.COD_EMPR",
      "  AND A.COD_VARI = B.COD_VAIN",
      "  AND upper(B.COD_USUA) = upper(" + QuotedStr(codUsua) + ") ",
      "  AND upper(B.TIP_PERM) = upper(" + QuotedStr("V") + ") ",
      "  AND A.COD_EMPR = " + std::to_string(codEmpr),
      "  AND upper(A.VAR_MENU) = upper(" + QuotedStr("S") + ") ",
  };
}

SqlLines SqlIndicadoresPermitidos(const std::string& codUsua, int codEmpr) {
  return {
      "SELECT A.COD_INDI, A.NOM_INDI, A.TFR_MEDI,",
      "       A.FRE_MEDI, A.IND_MENU, A.MET_MINI,",
      "       A.MET_SATI, A.NAT_INDI, A.FOR_VARI",
      "FROM IG_INDIC A, IG_PINDM B",
      "WHERE A.COD_EMPR = B.COD_EMPR",
      "  AND A.COD_INDI = B.COD_VAIN",
      "  AND upper(B.COD_USUA) = upper(" + QuotedStr(codUsua) + ") ",
      "  AND B.TIP_PERM = " + QuotedStr("I"),
      "  AND A.COD_EMPR = " + std::to_string(codEmpr),
      "  AND A.IND_MENU = " + QuotedStr("S"),
      "ORDER BY PRI_INDI",
  };
}

SqlLines SqlMaximoHistt(int codEmpr) {
  return {"SELECT MAX(RMT_HIST) MAXIMO FROM IG_HISTT WHERE COD_EMPR = " + std::to_string(codEmpr)};
}

SqlLines SqlHistoriaVariable(int codEmpr, const std::string& codVari) {
  return {
      "SELECT * FROM IG_HVARI",
      "WHERE COD_EMPR = " + std::to_string(codEmpr),
      "  AND COD_VARI = " + QuotedStr(codVari),
      "  AND FEC_FINA <= :FECPROC",
      "ORDER BY FEC_FINA DESC",
  };
}

SqlLines SqlHistoriaIndicador(int codEmpr, const std::string& codIndi) {
  return {
      "SELECT * FROM IG_HISTO",
      "WHERE COD_EMPR = " + std::to_string(codEmpr),
      "  AND COD_INDI = " + QuotedStr(codIndi),
      "  AND FEC_FINA <= :FECPROC",
      "ORDER BY FEC_FINA DESC",
  };
}

SqlLines SqlHistoriasVariables(int codEmpr) {
  return {
      "SELECT COD_VARI, FEC_FINA, VAL_VARI FROM IG_HVARI",
      "WHERE COD_EMPR = " + std::to_string(codEmpr),
      "  AND FEC_FINA <= :FECPROC",
  };
}

SqlLines SqlHistoriasIndicadores(int codEmpr) {
  return {
      "SELECT COD_INDI, FEC_FINA, VAL_VALH FROM IG_HISTO",
      "WHERE COD_EMPR = " + std::to_string(codEmpr),
      "  AND FEC_FINA <= :FECPROC",
  };
}

SqlLines SqlValoresOnLine() { return {"SELECT COD_VARI, TIP_VARI, VAL_VARI, VAL_ANTE FROM IG_HISTT"}; }

SqlLines SqlValorOnLine(const std::string& codVari, const std::string& tipo) {
  return {
      "SELECT VAL_VARI, VAL_ANTE FROM IG_HISTT",
      "WHERE COD_VARI = " + QuotedStr(codVari),
      "  AND TIP_VARI = " + QuotedStr(tipo),
  };
}

std::string JoinLines(const SqlLines& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace quorix
