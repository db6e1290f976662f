// Laying a report out: bands, stretching, page breaks and the bands repeated on every sheet.

#include <gtest/gtest.h>

#include "framework/report/generated_template.h"
#include "framework/report/report_layout.h"
#include "report_test_support.h"

namespace quorix {
namespace {

using testing::FixedMeasure;
using testing::TableSource;

// Lays out a small list report over in-memory tables and checks which sheet and position its memos
// land on. Memo and ListTemplate build a page of five bands, Rows makes the table behind QryDatos,
// and Context adds the title and the date. ReportLayout takes template, context and measure, and
// Named picks placed memos out of a sheet by name. Text is measured by FixedMeasure, so heights
// can be worked out by hand. The last tests pass expressions or bands that the constructor must
// refuse.
ReportMemo Memo(std::string name, double left, double width, double height, std::string text,
                StretchMode stretch = StretchMode::None) {
  ReportMemo m;
  m.name = std::move(name);
  m.left = left;
  m.width = width;
  m.height = height;
  m.font.size = 8;
  m.text = std::move(text);
  m.stretch = stretch;
  return m;
}

// A Letter page: printable height 259.4 mm = 980.41 units.
ReportTemplate ListTemplate(double rowHeight) {
  ReportTemplate t;
  ReportPage page;
  page.bands.push_back(
      {"PageHeader1",
       BandKind::PageHeader,
       40,
       false,
       "",
       0,
       {Memo("Pagina", 0, 200, 20, "Página [Page#] de [TotalPages#] [gStTitulo]")}});
  // Both headings stretch to the tallest of the band, and the band is allowed to grow with them.
  page.bands.push_back({"Header1",
                        BandKind::Header,
                        20,
                        true,
                        "",
                        0,
                        {Memo("H0", 0, 100, 20, "Nombre", StretchMode::MaxHeight),
                         Memo("H1", 100, 100, 20, "Salario", StretchMode::MaxHeight)}});
  // D0 grows with its text while D1 keeps its height, so one row can show both behaviours. D1
  // spells its amount in words.
  page.bands.push_back(
      {"MasterData1",
       BandKind::MasterData,
       rowHeight,
       true,
       "QryDatos",
       0,
       {Memo("D0", 0, 100, rowHeight, "[QryDatos.\"NOM\"]", StretchMode::ActualHeight),
        Memo("D1", 100, 300, rowHeight, "[ValorEscrito(<QryDatos.\"SAL\">)]")}});
  page.bands.push_back({"Footer1",
                        BandKind::Footer,
                        30,
                        false,
                        "",
                        0,
                        {Memo("Fin", 0, 100, 30, "Fin del reporte")}});
  page.bands.push_back(
      {"PageFooter1", BandKind::PageFooter, 20, false, "", 0, {Memo("Pie", 0, 100, 20, "[Date]")}});
  t.pages.push_back(page);
  return t;
}

// Makes rows E0, E1 and so on with amounts from 1000.5 upwards. A long name replaces E0 in the
// first row alone, so the rows after it keep their usual height.
TableSource Rows(int n, const std::string& longName = {}) {
  std::vector<std::vector<Variant>> rows;
  for (int i = 0; i < n; ++i)
    rows.push_back({Variant(i == 0 && !longName.empty() ? longName : "E" + std::to_string(i)),
                    Variant(1000.5 + i)});
  return TableSource({"NOM", "SAL"}, std::move(rows));
}

class ReportLayoutTest : public ::testing::Test {
 protected:
  // The context keeps a pointer to the data, so the table must outlive the context and the layouts
  // made from it; the tests hold it in a local variable.
  ReportContext Context(const IReportSource& data) {
    ReportContext c;
    c.sources["QryDatos"] = &data;
    c.variables["gStTitulo"] = "Lista";
    c.date = "24/12/2026";
    return c;
  }
  // Returns pointers into the page's own memos, so they may be used only while that page is alive.
  static std::vector<const PlacedMemo*> Named(const LaidOutPage& page, const std::string& name) {
    std::vector<const PlacedMemo*> out;
    for (const PlacedMemo& m : page.memos)
      if (m.memo->name == name) out.push_back(&m);
    return out;
  }
  FixedMeasure measure_;
};

TEST_F(ReportLayoutTest, BreaksRowsIntoSheetsWithTheHeadersOnEach) {
  const TableSource data = Rows(100);
  const ReportLayout layout(ListTemplate(20), Context(data), measure_);
  // 980.41 - 40 - 20 - 20 = 900.41 units for rows of 20: 45 rows a sheet, the footer after the
  // last.
  ASSERT_EQ(layout.PageCount(), 3);
  // Counts the rows met so far, which is also the number in the name of the next sheet's first
  // row: E0, E45, E90.
  int rows = 0;
  for (int i = 0; i < 3; ++i) {
    const LaidOutPage page = layout.Page(i);
    EXPECT_EQ(page.number, i + 1);
    ASSERT_EQ(Named(page, "Pagina").size(), 1u);
    // The total of 3 already appears on the first sheet, although it is known only once the rows
    // have been divided into sheets.
    EXPECT_EQ(Named(page, "Pagina")[0]->text, "Página " + std::to_string(i + 1) + " de 3 Lista");
    ASSERT_EQ(Named(page, "H0").size(), 1u);
    // The heading starts below the 10 mm margin and the page header of 40 units, on later sheets
    // as well.
    EXPECT_NEAR(Named(page, "H0")[0]->top, 10 * kUnitsPerMillimetre + 40, 1e-9);
    // The page footer hangs from the bottom: Letter is 279.4 mm high, less a margin of 10 mm, less
    // the footer's own 20 units.
    EXPECT_NEAR(Named(page, "Pie")[0]->top, 269.4 * kUnitsPerMillimetre - 20, 1e-9);
    EXPECT_EQ(Named(page, "Pie")[0]->text, "24/12/2026");
    const auto data = Named(page, "D0");
    // One hundred rows fall as 45, 45 and 10.
    EXPECT_EQ(data.size(), i < 2 ? 45u : 10u);
    if (!data.empty()) {
      EXPECT_EQ(data[0]->text, "E" + std::to_string(rows));
      EXPECT_NEAR(data[0]->top, 10 * kUnitsPerMillimetre + 60, 1e-9);
    }
    rows += static_cast<int>(data.size());
    EXPECT_EQ(Named(page, "Fin").size(), i == 2 ? 1u : 0u);
  }
  EXPECT_EQ(rows, 100);
  // Index 1 is the second row, whose amount is 1001.5.
  EXPECT_EQ(Named(layout.Page(0), "D1")[1]->text, "mil uno con 50/100");
}

TEST_F(ReportLayoutTest, FooterThatDoesNotFitMovesToASheetOfItsOwn) {
  // The rows take 900 of the 900.41 units, and the 0.41 left cannot hold the footer's 30.
  const TableSource data = Rows(45);  // fills the first sheet exactly
  const ReportLayout layout(ListTemplate(20), Context(data), measure_);
  ASSERT_EQ(layout.PageCount(), 2);
  EXPECT_EQ(Named(layout.Page(1), "D0").size(), 0u);
  EXPECT_EQ(Named(layout.Page(1), "Fin").size(), 1u);
  // The column headings are repeated even though no rows follow them on this sheet.
  EXPECT_EQ(Named(layout.Page(1), "H0").size(), 1u);
}

// An empty table still gives a sheet, so the report can be shown or printed and counts as page 1
// of 1.
TEST_F(ReportLayoutTest, NoRowsIsOneSheetWithHeadersAndFooter) {
  const TableSource data = Rows(0);
  const ReportLayout layout(ListTemplate(20), Context(data), measure_);
  ASSERT_EQ(layout.PageCount(), 1);
  EXPECT_EQ(Named(layout.Page(0), "Fin").size(), 1u);
  EXPECT_EQ(Named(layout.Page(0), "Pagina")[0]->text, "Página 1 de 1 Lista");
}

TEST_F(ReportLayoutTest, StretchingMemoGrowsItsBandAndTheRowsBelowMove) {
  // 100 units wide less padding: 24 characters a line of 16/3 units.
  const TableSource data = Rows(3, std::string(60, 'x'));
  const ReportLayout layout(ListTemplate(15.12), Context(data), measure_);
  const LaidOutPage page = layout.Page(0);
  const auto names = Named(page, "D0");
  ASSERT_EQ(names.size(), 3u);
  // Sixty characters wrap to three lines. A font of 8 points is 8 * 4 / 3 = 10.67 units high, so
  // the text takes 32 units plus the padding above and below.
  const double grown = 3 * 8.0 * 4 / 3 + 2 * kMemoPaddingY;
  EXPECT_NEAR(names[0]->height, grown, 1e-9);
  // The second row starts where the grown band ends, not at the designed height of 15.12.
  EXPECT_NEAR(names[1]->top - names[0]->top, grown, 1e-9);
  EXPECT_NEAR(names[1]->height, 15.12, 1e-9);
  EXPECT_NEAR(Named(page, "D1")[0]->height, 15.12, 1e-9);  // not stretching
}

TEST_F(ReportLayoutTest, HeaderMemosStretchToTheTallest) {
  ReportTemplate t = ListTemplate(20);
  // Only the first heading gets a long text; the second must still end up equally tall, because
  // its stretch mode follows the tallest memo.
  t.pages[0].bands[1].memos[0].text = std::string(100, 'n');
  const TableSource data = Rows(1);
  const ReportLayout layout(t, Context(data), measure_);
  const LaidOutPage page = layout.Page(0);
  EXPECT_GT(Named(page, "H0")[0]->height, 20);
  EXPECT_NEAR(Named(page, "H1")[0]->height, Named(page, "H0")[0]->height, 1e-9);
}

TEST_F(ReportLayoutTest, RowTallerThanASheetGetsOneOfItsOwn) {
  // The first row comes out thousands of units high against 900.41 available. It is placed once
  // and not split, and the two normal rows go on to the next sheet.
  const TableSource data = Rows(3, std::string(20000, 'x'));
  const ReportLayout layout(ListTemplate(20), Context(data), measure_);
  EXPECT_EQ(Named(layout.Page(0), "D0").size(), 1u);
  EXPECT_EQ(Named(layout.Page(1), "D0").size(), 2u);
}

TEST_F(ReportLayoutTest, GeneratedReportLaysOutOverItsSources) {
  const TableSource data = Rows(10);
  // Stands in for the company source that the generated page header reads, with a blob of three
  // bytes as its logo.
  const TableSource company({"NOM_EMPR", "NIT_EMPR", "BMP_REPO"},
                            {{Variant("Andes S.A."), Variant(900100), Variant(Blob{{1, 2, 3}})}});
  ReportContext c = Context(data);
  c.sources["QryGnEmpre"] = &company;
  // The second label holds brackets that would read as a variable named COP if the generator did
  // not escape them.
  const ReportLayout layout(GenerarReporte({{"Nombre", "nom"}, {"Salario [COP]", "sal"}}), c,
                            measure_);
  ASSERT_EQ(layout.PageCount(), 1);
  const LaidOutPage page = layout.Page(0);
  EXPECT_EQ(Named(page, "MemoEmpresa")[0]->text, "Andes S.A.");
  EXPECT_EQ(Named(page, "PictureLogo")[0]->picture, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Named(page, "MemoD1").size(), 10u);
  // The last of ten rows has index 9, hence 1000.5 + 9, shown as a plain number because the column
  // is a simple field.
  EXPECT_EQ(Named(page, "MemoD1")[9]->text, "1009.5");
  EXPECT_EQ(Named(page, "MemoH1")[0]->text, "Salario [COP]");  // a label is shown as it stands
}

// An expression for the first data memo and a piece of the message it must produce.
struct Refusal {
  const char* text;
  const char* message;
};

class ReportLayoutRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ReportLayoutRefusal, NamesWhatIsUnknown) {
  ReportTemplate t = ListTemplate(20);
  t.pages[0].bands[2].memos[0].text = GetParam().text;
  const TableSource data = Rows(2);
  ReportContext c;
  c.sources["QryDatos"] = &data;
  // The page header uses this variable, so it has to exist, even if empty; otherwise that memo
  // would be refused and hide the expression under test.
  c.variables["gStTitulo"] = "";
  FixedMeasure measure;
  try {
    // Expressions are resolved while the layout is built, so a bad one surfaces here and not when
    // a page is asked for.
    ReportLayout layout(t, c, measure);
    FAIL() << GetParam().text;
  } catch (const ReportTemplateError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// The first three name an unknown source, field and variable. In the last one NOM exists but holds
// text such as E0, which cannot be spelled as an amount, so the message points to the memo.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ReportLayoutRefusal,
    ::testing::Values(Refusal{"[Otra.\"NOM\"]", "La fuente de datos \"Otra\" no existe"},
                      Refusal{"[QryDatos.\"NADA\"]", "El campo \"NADA\" no existe"},
                      Refusal{"[gStNada]", "La variable \"gStNada\" no existe"},
                      Refusal{"[ValorEscrito(<QryDatos.\"NOM\">)]", "memo D0"}));

TEST(ReportLayoutPages, RefusesASecondMasterBandAndAnUnboundOne) {
  FixedMeasure measure;
  ReportTemplate two = ListTemplate(20);
  // A page takes one master band; the copy is valid by itself and is refused for being the second.
  two.pages[0].bands.push_back(two.pages[0].bands[2]);
  const TableSource data = Rows(1);
  ReportContext c;
  c.sources["QryDatos"] = &data;
  c.variables["gStTitulo"] = "";
  EXPECT_THROW(ReportLayout(two, c, measure), ReportTemplateError);
  ReportTemplate unbound = ListTemplate(20);
  // Without a data source the master band has no rows to run over, which is an error and not an
  // empty report.
  unbound.pages[0].bands[2].dataSource.clear();
  EXPECT_THROW(ReportLayout(unbound, c, measure), ReportTemplateError);
}

}  // namespace
}  // namespace quorix
