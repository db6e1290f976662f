/*
 * Pins the text of the SQL lines the engine builds, above all that user names and codes enter them
 * as quoted literals.
 */
#include "engine/engine_statements.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

TEST(EngineStatements, QuotedLiteralDoublesEmbeddedQuotes) {
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(QuotedStr("ADMIN"), "'ADMIN'");
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuotedStr("x') OR 1=1 --"), "'x'') OR 1=1 --'");
}

TEST(EngineStatements, PermittedVariablesFilterUserCompanyAndPanelFlag) {
  // The name ends in a quote, which is doubled inside the literal and followed by the closing one,
  // hence three in a row.
  const SqlLines lines = SqlVariablesPermitidas("ana'", 7);
  // Fatal on purpose, since the indexes below would run past a shorter list.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[6], "  AND upper(B.COD_USUA) = upper('ana''') ");
  EXPECT_EQ(lines[7], "  AND upper(B.TIP_PERM) = upper('V') ");
  EXPECT_EQ(lines[8], "  AND A.COD_EMPR = 7");
  EXPECT_EQ(lines[9], "  AND upper(A.VAR_MENU) = upper('S') ");
}

TEST(EngineStatements, PermittedIndicatorsComeByPriority) {
  const SqlLines lines = SqlIndicadoresPermitidos("ANA", 3);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[7], "  AND B.TIP_PERM = 'I'");
  EXPECT_EQ(lines[9], "  AND A.IND_MENU = 'S'");
  EXPECT_EQ(lines[10], "ORDER BY PRI_INDI");
}

TEST(EngineStatements, HistoryAndSnapshotLookupsQuoteTheCode) {
  // The code is written into the text, but the date stays a parameter, and the descending order
  // puts the latest period in the first row.
  EXPECT_EQ(JoinLines(SqlHistoriaVariable(2, "V'1")),
            "SELECT * FROM IG_HVARI\nWHERE COD_EMPR = 2\n  AND COD_VARI = 'V''1'\n"
            "  AND FEC_FINA <= :FECPROC\nORDER BY FEC_FINA DESC");
  EXPECT_EQ(SqlHistoriaIndicador(2, "I1")[2], "  AND COD_INDI = 'I1'");
  EXPECT_EQ(JoinLines(SqlValorOnLine("V1", "V")),
            "SELECT VAL_VARI, VAL_ANTE FROM IG_HISTT\nWHERE COD_VARI = 'V1'\n  AND TIP_VARI = 'V'");
  EXPECT_EQ(SqlMaximoHistt(-4)[0], "SELECT MAX(RMT_HIST) MAXIMO FROM IG_HISTT WHERE COD_EMPR = -4");
}

}  // namespace
}  // namespace quorix
