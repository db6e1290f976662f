/*
 * Builds the SQL text of the engine and the panel as lists of lines, without touching a database
 * or keeping state. Codes and letters pass through QuotedStr, while the cut-off date stays a
 * :FECPROC parameter that the caller must bind before opening. The two permitted lists share one
 * builder, driven by a table of column names and a set of comparison rules, and the two bulk
 * histories share another.
 */
#include "engine/engine_statements.h"

namespace quorix {

std::string QuotedStr(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    // A quote inside is written twice so that it does not end the literal: O'Neil becomes
    // 'O''Neil'.
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

namespace {

// The columns of one list of the panel: variables or indicators.
struct PanelList {
  // These names go into the SQL unquoted, so they must come from constants such as the two below.
  const char* table;
  const char* code;
  const char* name;
  const char* flag;  // listed on the panel when "S"
  const char* nature;
  const char* last;    // the last column read
  const char* letter;  // IG_PINDM.TIP_PERM of the list
};

// The values are matched to the fields by position; a new field in PanelList has to be added at
// the same place in both lists.
constexpr PanelList kVariables{"IG_VARIA", "COD_VARI", "NOM_VARI", "VAR_MENU",
                               "NAT_VARI", "INI_MODU", "V"};
constexpr PanelList kIndicators{"IG_INDIC", "COD_INDI", "NOM_INDI", "IND_MENU",
                                "NAT_INDI", "FOR_VARI", "I"};

// The any-case form puts upper on both sides, as in upper(B.TIP_PERM) = upper('V'); the exact form
// leaves the column bare.
std::string Equals(const std::string& column, const char* letter, bool anyCase) {
  if (!anyCase) return column + " = " + QuotedStr(letter);
  return "upper(" + column + ") = upper(" + QuotedStr(letter) + ") ";
}

// Joins each listed item to its permission row by company and code. The user code is compared in
// any case whatever the match says; only the code trimming, the letters and the order vary.
SqlLines Permitted(const PanelList& list, const PermittedMatch& match, const std::string& codUsua,
                   int codEmpr) {
  const std::string a = std::string("A.") + list.code, b = "B.COD_VAIN";
  SqlLines lines{
      std::string("SELECT A.") + list.code + ", A." + list.name + ", A.TFR_MEDI,",
      std::string("       A.FRE_MEDI, A.") + list.flag + ", A.MET_MINI,",
      std::string("       A.MET_SATI, A.") + list.nature + ", A." + list.last,
      std::string("FROM ") + list.table + " A, IG_PINDM B",
      "WHERE A.COD_EMPR = B.COD_EMPR",
      match.trimCodes ? "  AND RTRIM(" + a + ") = RTRIM(" + b + ")" : "  AND " + a + " = " + b,
      "  AND upper(B.COD_USUA) = upper(" + QuotedStr(codUsua) + ") ",
      "  AND " + Equals("B.TIP_PERM", list.letter, match.anyCaseLetters),
      "  AND A.COD_EMPR = " + std::to_string(codEmpr),
      "  AND " + Equals(std::string("A.") + list.flag, "S", match.anyCaseLetters),
  };
  // This order is also the one in which CalcularDatos computes and appends the indicators.
  if (match.byPriority) lines.push_back("ORDER BY PRI_INDI");
  return lines;
}

}  // namespace

SqlLines SqlVariablesPermitidas(const std::string& codUsua, int codEmpr,
                                const PermittedMatch& match) {
  return Permitted(kVariables, match, codUsua, codEmpr);
}

SqlLines SqlIndicadoresPermitidos(const std::string& codUsua, int codEmpr,
                                  const PermittedMatch& match) {
  return Permitted(kIndicators, match, codUsua, codEmpr);
}

SqlLines SqlMaximoHistt(int codEmpr) {
  // MAX without GROUP BY returns one row even for a company without rows, so the caller can read
  // MAXIMO without testing for the end.
  return {"SELECT MAX(RMT_HIST) MAXIMO FROM IG_HISTT WHERE COD_EMPR = " + std::to_string(codEmpr)};
}

SqlLines SqlHistoriaVariable(int codEmpr, const std::string& codVari) {
  // The descending order is a contract with ValorHistorico, which takes the first row as the
  // latest and the second as the previous one.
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
  // Numbering restarts for each code and gives tied dates different positions, so at most three
  // rows per code come back. With rows of 30 June, 31 May, 31 May and 30 April, the April row is
  // dropped and positions 2 and 3 show the tie that leaves the previous value undecided.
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
  // Neither company nor type is filtered, which keeps the prefetched snapshot in step with
  // SqlValorOnLine.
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
    // The separator keeps the last word of a line apart from the first of the next, as most lines
    // carry no blank at their ends.
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace quorix
