#pragma once
// The statements the engine sends to the application server. Outside text (a user code, a
// variable or indicator code, a type letter) enters a statement only as a quoted literal;
// company codes are integers written in decimal. Each statement is a list of lines, as the
// datasets receive them.

#include <string>
#include <vector>

namespace quorix {

using SqlLines = std::vector<std::string>;

// The text between single quotes with every single quote inside doubled.
std::string QuotedStr(const std::string& text);

// How the statements of the permitted variables and indicators compare: the engine's module
// compares the codes as stored, the permission letter of indicators and their panel flag exactly,
// and lists indicators by ascending priority; the panel window compares codes without trailing
// blanks and every letter in any case, in no order.
struct PermittedMatch {
  bool trimCodes;
  bool anyCaseLetters;
  bool byPriority;
};
inline constexpr PermittedMatch kEngineVariables{false, true, false};
inline constexpr PermittedMatch kEngineIndicators{false, false, true};
inline constexpr PermittedMatch kPanelLists{true, true, false};

// The user's permitted variables of the company that are listed on the panel.
SqlLines SqlVariablesPermitidas(const std::string& codUsua, int codEmpr,
                                const PermittedMatch& match = kEngineVariables);
// The user's permitted indicators of the company listed on the panel.
SqlLines SqlIndicadoresPermitidos(const std::string& codUsua, int codEmpr,
                                  const PermittedMatch& match = kEngineIndicators);
// The company's highest snapshot row number, as MAXIMO.
SqlLines SqlMaximoHistt(int codEmpr);
// A variable's history up to :FECPROC, latest first.
SqlLines SqlHistoriaVariable(int codEmpr, const std::string& codVari);
// An indicator's history up to :FECPROC, latest first.
SqlLines SqlHistoriaIndicador(int codEmpr, const std::string& codIndi);
// The three latest history rows up to :FECPROC of every variable of the company (COD_VARI,
// FEC_FINA, VAL_VARI) and of every indicator (COD_INDI, FEC_FINA, VAL_VALH), in no particular
// order; rows that tie on the third place may come either way.
SqlLines SqlHistoriasVariables(int codEmpr);
SqlLines SqlHistoriasIndicadores(int codEmpr);
// Every snapshot row of the session (COD_VARI, TIP_VARI, VAL_VARI, VAL_ANTE).
SqlLines SqlValoresOnLine();
// The snapshot values of one code and row type.
SqlLines SqlValorOnLine(const std::string& codVari, const std::string& tipo);

// The lines joined as a dataset's statement text (one line feed between lines).
std::string JoinLines(const SqlLines& lines);

}  // namespace quorix
