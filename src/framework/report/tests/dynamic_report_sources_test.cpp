// The report variables a dynamic report is run with.

#include <gtest/gtest.h>

#include "framework/report/dynamic_report_sources.h"

namespace quorix {
namespace {

// Fills a session and checks the name-to-text map built from it: company 3 comes back as the text
// "3", and gStDefinicion is present though empty. The date, 4 December, shows the day before the
// month.
TEST(ReportVariables, AnswerTheSessionAndTheFormTitle) {
  ReportSession s;
  s.user = "ANA";
  s.program = "QZelmi";
  s.formTitle = "Empleados";
  s.company = 3;
  const auto v = ReportVariables(s);
  EXPECT_EQ(v.at("gStCodUsua"), "ANA");
  EXPECT_EQ(v.at("gStNomProg"), "QZelmi");
  EXPECT_EQ(v.at("gStTitulo"), "Reporte Dinámico Empleados");
  EXPECT_EQ(v.at("gStDefinicion"), "");
  EXPECT_EQ(v.at("gSmCodEmpr"), "3");
  EXPECT_EQ(v.at("gStDateFormat"), "dd/mm/yyyy");
  EXPECT_EQ(ReportDateText(s, EncodeDate(2026, 12, 4)), "04/12/2026");
}

}  // namespace
}  // namespace quorix
