// The pages' headless pieces: escaping, the process limits and their signals, the names of a
// formula, the chart.
#include <gtest/gtest.h>

#include "web/html.h"
#include "web/indicator_chart.h"
#include "web/indicator_detail.h"
#include "web/notify_mail.h"

namespace quorix {
namespace {

TEST(WebHtml, EscapesWhatCouldOpenMarkup) {
  EXPECT_EQ(Html("<script>a&b</script>\"'"), "&lt;script&gt;a&amp;b&lt;/script&gt;&quot;&#39;");
  EXPECT_EQ(Html("Índice (%)"), "Índice (%)");
  // UrlValue encodes byte by byte, so the UTF-8 letter ñ becomes two escapes, %C3%B1.
  EXPECT_EQ(UrlValue("IND A&B=ñ"), "IND%20A%26B%3D%C3%B1");
}

TEST(NotifyMail, TheHtmlEscapesHostileNamesAndTheTextKeepsThem) {
  const std::string hostile = "<img src=x onerror=alert(1)>&\"'";
  // Twelve fields in the panel's column order: the code with markup at index 1, the hostile name
  // at 2, the status "R" at 9. RowKey joins the first two with a colon.
  const std::vector<MailRow> rows = {
      {{"I", "IND<B>", hostile, "1", "2", "3", "4", "NA", "5", "R", "N", ""}, "V"}};
  // Both mails must pass the same checks; hostile text reaches them through the first argument,
  // the row and the link.
  for (const MailContent& m : {SummaryMail(hostile, rows, "https://h/?a=1&b=<2>"),
                               AlertMail(hostile, rows, "https://h/?a=1&b=<2>")}) {
    EXPECT_EQ(m.html.find("<img"), std::string::npos);
    EXPECT_EQ(m.html.find("<B>"), std::string::npos);
    EXPECT_EQ(m.html.find("<2>"), std::string::npos);
    EXPECT_NE(m.html.find("&lt;img src=x onerror=alert(1)&gt;&amp;&quot;&#39;"), std::string::npos);
    EXPECT_NE(m.text.find(hostile), std::string::npos);
    // The status "R" with the panel's red mark.
    EXPECT_NE(m.html.find("color:#d32f2f\">\u25CF</span> R"), std::string::npos);
  }
  EXPECT_EQ(RowKey(rows[0].fields), "I:IND<B>");
  EXPECT_EQ(RowStatus(rows[0].fields), "R");
}

// One series with its expected limits; signals holds zero-based positions in values.
struct LimitsCase {
  const char* name;
  std::vector<double> values;
  double mean, lower, upper;
  std::vector<size_t> signals;
};

class NaturalLimitsTest : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(NaturalLimitsTest, AreTheMeanAndTheAverageMovingRangeTimes266) {
  const LimitsCase& c = GetParam();
  const auto limits = NaturalLimits(c.values);
  // A fatal check, since the lines below dereference the result.
  ASSERT_TRUE(limits);
  EXPECT_NEAR(limits->mean, c.mean, 1e-9);
  EXPECT_NEAR(limits->lower, c.lower, 1e-9);
  EXPECT_NEAR(limits->upper, c.upper, 1e-9);
  EXPECT_EQ(Signals(c.values, *limits), c.signals);
}

// OneFarPoint in numbers: the mean is 180 / 13 = 13.85 and the average range 100 / 12 = 8.33, so
// the limits lie 22.17 either side, at about -8.32 and 36.01, and only the 60 at index 6 falls
// outside. In Steady both limits equal the values, so a point lying on a limit must not count as a
// signal.
INSTANTIATE_TEST_SUITE_P(
    Web, NaturalLimitsTest,
    ::testing::Values(
        // Steady values: no range, every point on the mean, none outside.
        LimitsCase{"Steady", {5, 5, 5}, 5, 5, 5, {}},
        // Moving ranges 2, 2, 2: mean 11, 2.66 * 2 either side.
        LimitsCase{"Alternating", {10, 12, 10, 12}, 11, 11 - 5.32, 11 + 5.32, {}},
        // One far point among steady ones: twelve ranges, two of them 50.
        LimitsCase{"OneFarPoint",
                   {10, 10, 10, 10, 10, 10, 60, 10, 10, 10, 10, 10, 10},
                   180.0 / 13,
                   180.0 / 13 - 2.66 * 100 / 12,
                   180.0 / 13 + 2.66 * 100 / 12,
                   {6}}),
    [](const ::testing::TestParamInfo<LimitsCase>& info) { return info.param.name; });

// A moving range is the distance between two neighbours, so an empty or one-value series has none
// to average.
TEST(WebLimits, NeedTwoValues) {
  EXPECT_FALSE(NaturalLimits({}));
  EXPECT_FALSE(NaturalLimits({3}));
}

TEST(WebFormula, NamesItsIdentifiersOnceUpperCased) {
  // "Retiros" repeats RETIROS once upper-cased and is dropped, the names keep their order of first
  // appearance, and the "e3" of 2.5e3 must be read as part of the number, not as a name.
  EXPECT_EQ(FormulaNames("RETIROS / emp_activos * 100 + Retiros - 2.5e3"),
            (std::vector<std::string>{"RETIROS", "EMP_ACTIVOS"}));
  EXPECT_TRUE(FormulaNames("").empty());
}

TEST(WebChart, MarksTheSignalsAndEscapesTheLabels) {
  // The OneFarPoint series again, so exactly one point, the 60, must be drawn as a signal.
  std::vector<HistoryPoint> points;
  for (double v : {10, 10, 10, 10, 10, 10, 60, 10, 10, 10, 10, 10, 10})
    points.push_back({"<d>", v});
  std::vector<double> values;
  for (const HistoryPoint& p : points) values.push_back(p.value);
  const std::string svg = HistoryChartSvg(points, 8.0, 12.0, NaturalLimits(values), TextsFor(1));
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  size_t signals = 0;
  // The ++at steps past the match just found; without it find would return the same position
  // forever.
  for (size_t at = 0; (at = svg.find("point signal", at)) != std::string::npos; ++at) ++signals;
  EXPECT_EQ(signals, 1u);
  EXPECT_EQ(svg.find("<d>"), std::string::npos);
  EXPECT_NE(svg.find("&lt;d&gt;"), std::string::npos);
  // Below the minimum red, between the goals amber, from the satisfactory goal green.
  EXPECT_NE(svg.find("band-red"), std::string::npos);
  EXPECT_NE(svg.find("band-amber"), std::string::npos);
  EXPECT_NE(svg.find("band-green"), std::string::npos);
}

}  // namespace
}  // namespace quorix
