// The report query object on the real application server: its parameters matched with the
// report's, its connection from the window's components, and a report laid out over its rows.

#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "data/dcom_connection.h"
#include "framework/report/dynamic_report_run.h"
#include "framework/report/hv_frx_dataset.h"
#include "framework/report/report_layout.h"
#include "report_server_fixture.h"
#include "report_test_support.h"

namespace quorix::testing {
namespace {

// Checks where a report query gets its connection and its parameter values, and that a report can
// be laid out over its rows. A query takes the connection of the newest live THvFrxDBComponents,
// which is state shared by the whole process, so the order in which these objects are made and
// destroyed matters. Prepare then matches the query's parameters with the report's and opens it.
// The last test goes the whole way: DynamicReportRun attaches the queries, and ReportLayout reads
// them through the run's context. This statement serves both server tests.
constexpr const char* kMetas =
    "SELECT COD_VARI, MET_SATI FROM IG_VARIA WHERE COD_EMPR = :PEMPRESA AND MET_SATI >= :PMINIMO "
    "ORDER BY COD_VARI";

TEST(HvFrxDBComponents, TheNewestIsCurrentAndTheOneBeforeReturns) {
  SDCOMConnection first, second;
  // Holds only while no other components object is alive, since the current one is shared between
  // tests.
  EXPECT_EQ(THvFrxDBComponents::Current(), nullptr);
  THvFrxDBComponents a(&first);
  {
    THvFrxDBComponents b(&second);
    EXPECT_EQ(THvFrxDBComponents::Current(), &b);
    // Built while b is the newest, so it takes b's connection without being given one.
    const THvFrxDataSet query("QryNueva");
    EXPECT_EQ(query.DataBase(), &second);
    EXPECT_TRUE(query.FieldNames().empty());  // no statement, no fields
  }
  EXPECT_EQ(THvFrxDBComponents::Current(), &a);
  auto c = std::make_unique<THvFrxDBComponents>(&second);
  auto d = std::make_unique<THvFrxDBComponents>(&first);
  c.reset();  // one that goes out of turn leaves the chain as it was
  EXPECT_EQ(THvFrxDBComponents::Current(), d.get());
  d.reset();
  // With d gone the chain must step over c, which was destroyed earlier, and arrive at a.
  EXPECT_EQ(THvFrxDBComponents::Current(), &a);

  THvFrxDataSet query("QryOtra");
  // The query was built under a and so holds the first connection; removing another one must leave
  // it alone, and removing its own must clear it.
  query.ConnectionRemoved(&second);
  EXPECT_EQ(query.DataBase(), &first);
  query.ConnectionRemoved(&first);
  EXPECT_EQ(query.DataBase(), nullptr);
  EXPECT_STREQ(THvFrxDBComponents::kDescription, "Halvane FrxDBComponents");
  EXPECT_STREQ(THvFrxDataSet::kDescription, "Halvane FrxDataset");
}

class QZ_SUITE(HvFrxDataSetTest) : public ReportServerTest {
 protected:
  void SetUp() override {
    ReportServerTest::SetUp();
    // The rows below need a working server, so nothing is inserted when the base fixture did not
    // get ready.
    if (!Ready()) return;
    // COSTOS lies below the minimum of 90 used later and OTRA belongs to company 2, so each filter
    // of the statement has a row to leave out.
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
         "(1, 'VENTAS', 'Ventas', 100), (1, 'COSTOS', 'Costos', 80), (2, 'OTRA', 'Otra', 500)");
  }
  static std::vector<std::string> Codes(const THvFrxDataSet& q) {
    std::vector<std::string> out;
    const int field = q.FieldIndex("COD_VARI");
    for (int r = 0; r < q.RowCount(); ++r) out.push_back(q.Text(r, field));
    return out;
  }
};

TEST_P(QZ_SUITE(HvFrxDataSetTest), ParametersMatchTheReportsByName) {
  THvFrxDBComponents components(&connection_);
  // Left to its own values the query would list company 2 and find OTRA; that value 2 shows
  // whether the report's parameter really replaces it.
  ReportQuery definition{
      "QryMetas",
      kMetas,
      {{"PEMPRESA", FieldType::Integer, "2"}, {"PMINIMO", FieldType::Float, "90"}}};
  THvFrxDataSet query(definition);
  EXPECT_EQ(query.DataBase(), &connection_);
  // The lower-case name still matches PEMPRESA. PNADA has no counterpart in the query, so its
  // expression must not be evaluated.
  const std::vector<ReportParameter> report = {{"pempresa", FieldType::Integer, "[gSmCodEmpr]"},
                                               {"PNADA", FieldType::String, "x"}};
  std::vector<std::string> asked;
  // Records what it is asked and answers 1 for everything, so the test sees both which expressions
  // were evaluated and what their result did.
  const auto evaluate = [&](const std::string& e) {
    asked.push_back(e);
    return std::string("1");
  };
  // Running: the matched parameter takes the expression's value; PMINIMO keeps its own.
  query.Prepare(report, true, evaluate);
  EXPECT_EQ(asked, std::vector<std::string>{"[gSmCodEmpr]"});
  // Company 1 with a minimum of 90 keeps VENTAS at 100 and drops COSTOS at 80.
  EXPECT_EQ(Codes(query), std::vector<std::string>{"VENTAS"});
  // The evaluator returns text, yet the parameter keeps the integer type of its definition.
  EXPECT_EQ(query.Params().ParamByName("PEMPRESA").DataType(), FieldType::Integer);
  EXPECT_EQ(query.FieldNames(), (std::vector<std::string>{"COD_VARI", "MET_SATI"}));
  // Designing: the matched parameter is only cleared, so nothing matches.
  query.Prepare(report, false, evaluate);
  // Still the one call from the run before: designing does not evaluate expressions. In SQL a
  // comparison with null is not true, hence no rows.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Codes(query).empty());
  EXPECT_TRUE(query.Params().ParamByName("PEMPRESA").Value().IsNull());
  // An empty value leaves the parameter unbound.
  query.Prepare(report, true, [](const std::string&) { return std::string(); });
  EXPECT_TRUE(query.Params().ParamByName("PEMPRESA").Value().IsNull());

  query.ConnectionRemoved(&connection_);
  THvFrxDataSet alone("QrySola");
  alone.SetDataBase(nullptr);
  // Becomes the newest components object but carries no connection, so neither the query nor the
  // current object has one to offer and Prepare throws.
  THvFrxDBComponents none(nullptr);
  EXPECT_THROW(alone.Prepare({}, true, evaluate), Error);
}

TEST_P(QZ_SUITE(HvFrxDataSetTest), AReportRunsOverItsQueryWithTheSessionsCompany) {
  TClientDataSet rows;
  rows.SetFieldDefs({{"X", FieldType::String, 5}});
  rows.CreateDataSet();
  ReportSession session;
  session.company = 1;
  session.formTitle = "Variables";
  DynamicReportRun run(connection_, session, rows);
  ReportTemplate report;
  ReportPage page;
  ReportBand data{"MasterData1", BandKind::MasterData, 15.12, false, "QryMetas", 0, {}};
  ReportMemo memo;
  memo.width = 200;
  memo.height = 15.12;
  memo.text = "[QryMetas.\"COD_VARI\"]: [QryMetas.\"MET_SATI\"]";
  data.memos.push_back(memo);
  page.bands.push_back(data);
  report.pages.push_back(page);
  // The query lists only PMINIMO; its PEMPRESA marker gets its value from here, through the
  // session's company 1.
  report.parameters = {{"PEMPRESA", FieldType::Integer, "[gSmCodEmpr]"}};
  report.queries = {{"QryMetas", kMetas, {{"PMINIMO", FieldType::Float, "0"}}}};
  // Must come before the layout, which looks up the band's data source QryMetas in the run's
  // context.
  run.AttachQueries(report);
  const FixedMeasure measure;
  const ReportLayout layout(report, run.Context(), measure);
  ASSERT_EQ(layout.PageCount(), 1);
  std::vector<std::string> texts;
  for (const PlacedMemo& m : layout.Page(0).memos) texts.push_back(m.text);
  // A minimum of 0 lets both rows of company 1 through, and the statement orders them by code.
  EXPECT_EQ(texts, (std::vector<std::string>{"COSTOS: 80", "VENTAS: 100"}));

  report.queries[0].name = "QryDatos";  // a query may not hide another source
  DynamicReportRun again(connection_, session, rows);
  EXPECT_THROW(again.AttachQueries(report), ReportTemplateError);
  // Text around the brackets is kept, so company 1 gives "E1-" followed by the context's date; a
  // dataset field is refused in the same place.
  EXPECT_EQ(EvaluateReportExpression("E[gSmCodEmpr]-[Date]", run.Context()),
            "E1-" + run.Context().date);
  EXPECT_THROW(EvaluateReportExpression("[QryDatos.\"X\"]", run.Context()), ReportTemplateError);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(HvFrxDataSetTest));

}  // namespace
}  // namespace quorix::testing
