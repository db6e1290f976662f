/*
 * Builds the SQL texts of the engine as lists of lines; nothing is run here. Where a statement
 * contains :FECPROC, the caller has to fill it before opening the dataset. The statements for one
 * code and those for all codes must keep the same tables, value columns and date limit, because
 * the getters use the results of one in place of the other.
 */
#include "engine/engine_statements.h"

namespace quorix {

std::string QuotedStr(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    // The text D'A becomes 'D''A', so a quote inside cannot end the literal; empty text gives ''.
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

// COD_VAIN is matched with variable codes as well as indicator codes, so TIP_PERM must separate
// them; otherwise a permission for a variable would admit an indicator with the same code.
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
  // An aggregate without GROUP BY returns one row even for an empty table, so the caller reads
  // MAXIMO without testing for the end.
  return {"SELECT MAX(RMT_HIST) MAXIMO FROM IG_HISTT WHERE COD_EMPR = " + std::to_string(codEmpr)};
}

// The descending order is a contract with ValorHistorico, which takes the first row as the latest
// and the second as the previous.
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

namespace {

// The three latest rows of every code of a history table up to :FECPROC: the first two are
// what the getters read, the third tells whether the second ties with a row after it.
SqlLines LatestHistories(const char* table, const char* code, const char* value, int codEmpr) {
  // The numbering sits in a subquery because WHERE cannot filter on a window function at its own
  // level. ROW_NUMBER numbers tied rows apart: dates of 30 June, 31 March and 31 March get 1, 2
  // and 3, and the equal second and third dates reveal the tie.
  return {
      std::string("SELECT ") + code + ", FEC_FINA, " + value + " FROM (",
      std::string("  SELECT ") + code + ", FEC_FINA, " + value + ",",
      std::string("         ROW_NUMBER() OVER (PARTITION BY ") + code +
          " ORDER BY FEC_FINA DESC) POS_HIST",
      std::string("  FROM ") + table,
      "  WHERE COD_EMPR = " + std::to_string(codEmpr),
      "    AND FEC_FINA <= :FECPROC) H",
      "WHERE POS_HIST <= 3",
  };
}

}  // namespace

SqlLines SqlHistoriasVariables(int codEmpr) {
  return LatestHistories("IG_HVARI", "COD_VARI", "VAL_VARI", codEmpr);
}

SqlLines SqlHistoriasIndicadores(int codEmpr) {
  return LatestHistories("IG_HISTO", "COD_INDI", "VAL_VALH", codEmpr);
}

SqlLines SqlValoresOnLine() {
  return {"SELECT COD_VARI, TIP_VARI, VAL_VARI, VAL_ANTE FROM IG_HISTT"};
}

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
    // The separator also keeps words apart where a line has no space at its end, as between "FROM
    // IG_HVARI" and "WHERE".
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace quorix
