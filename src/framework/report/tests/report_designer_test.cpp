// The designer's model: hit tests on the design sheet, edits and their undo.

#include <gtest/gtest.h>

#include "framework/report/generated_template.h"
#include "framework/report/report_designer.h"

namespace quorix {
namespace {

// Drives the designer without a window: points on the sheet are turned into memos and bands, edits
// change the report, and undo and redo walk through them. The fixture starts from a generated
// report with two fields, whose bands are the page header, Header1 and MasterData1. A MemoRef is a
// band index followed by a memo index, so deleting a band shifts the references after it. Edits
// that are refused must leave both the report and the undo history untouched.
class ReportDesignerTest : public ::testing::Test {
 protected:
  ReportDesigner designer_{GenerarReporte({{"Nombre", "nom"}, {"Salario", "sal"}})};
  static constexpr MemoRef kFirstData{2, 0};  // MasterData1 is the third band
};

TEST_F(ReportDesignerTest, FindsTheMemoUnderAPointOfItsBand) {
  const double top = designer_.BandTop(2);
  // Each band has a caption above it, so the third band's content starts below three captions and
  // two band heights.
  EXPECT_DOUBLE_EQ(top, 3 * kBandCaptionHeight + designer_.Page().bands[0].height +
                            designer_.Page().bands[1].height);
  EXPECT_EQ(designer_.MemoAt(5, top + 5), kFirstData);
  // Two fields share the width evenly, so a point just past the middle falls in the second column.
  const double half = designer_.SheetWidth() / 2;
  EXPECT_EQ(designer_.MemoAt(half + 5, top + 5), (MemoRef{2, 1}));
  EXPECT_EQ(designer_.MemoAt(5, top - 5), std::nullopt);  // the band's caption
  // The same height that hits no memo still belongs to the band, because a caption counts as part
  // of it.
  EXPECT_EQ(designer_.BandAt(top - 5), 2);
  EXPECT_EQ(designer_.MemoAt(5, designer_.SheetHeight() + 50), std::nullopt);
  const ReportMemo& m = designer_.Memo(kFirstData);
  // The point lies two units inside the memo's lower right corner, where dragging resizes; near
  // the upper left it does not.
  EXPECT_TRUE(designer_.OnResizeHandle(kFirstData, m.width - 2, top + m.height - 2));
  EXPECT_FALSE(designer_.OnResizeHandle(kFirstData, 5, top + 5));
}

TEST_F(ReportDesignerTest, MoveResizeAndTextAreUndoneOneByOne) {
  // Taken by value, because the edits below change the designer's own report.
  const ReportTemplate original = designer_.Report();
  designer_.MoveMemo(kFirstData, 30, 4);
  designer_.ResizeMemo(kFirstData, 80, 30);
  designer_.SetMemoText(kFirstData, "Total: [QryDatos.\"SAL\"]");
  EXPECT_DOUBLE_EQ(designer_.Memo(kFirstData).left, 30);
  EXPECT_DOUBLE_EQ(designer_.Memo(kFirstData).top, 4);
  EXPECT_DOUBLE_EQ(designer_.Memo(kFirstData).width, 80);
  EXPECT_TRUE(designer_.Modified());
  // Takes back the text alone. The size and the place go with the next two calls, since each edit
  // is one step.
  designer_.Undo();
  EXPECT_EQ(designer_.Memo(kFirstData).text, "[QryDatos.\"NOM\"]");
  designer_.Undo();
  EXPECT_DOUBLE_EQ(designer_.Memo(kFirstData).width, original.pages[0].bands[2].memos[0].width);
  designer_.Undo();
  EXPECT_EQ(designer_.Report(), original);
  EXPECT_FALSE(designer_.CanUndo());
  designer_.Redo();
  EXPECT_DOUBLE_EQ(designer_.Memo(kFirstData).left, 30);
  // Two undone steps could still be redone here; a new edit drops them, which the last check
  // confirms.
  designer_.MoveMemo(kFirstData, -100, -100);  // stops at the band's corner
  EXPECT_DOUBLE_EQ(designer_.Memo(kFirstData).left, 0);
  EXPECT_DOUBLE_EQ(designer_.Memo(kFirstData).top, 0);
  EXPECT_FALSE(designer_.CanRedo());
}

TEST_F(ReportDesignerTest, RefusedTextLeavesTheMemoAndTheUndoAlone) {
  // The text is parsed before anything changes, so the unclosed bracket costs neither the old text
  // nor an undo step.
  EXPECT_THROW(designer_.SetMemoText(kFirstData, "[sin cierre"), ReportTemplateError);
  EXPECT_EQ(designer_.Memo(kFirstData).text, "[QryDatos.\"NOM\"]");
  EXPECT_FALSE(designer_.CanUndo());
}

TEST_F(ReportDesignerTest, AddsAndDeletesMemosAndBands) {
  const MemoRef added = designer_.AddMemo(1, 10, 2);
  EXPECT_EQ(designer_.Selection(), added);
  EXPECT_EQ(designer_.Memo(added).name, "Memo1");
  // The two column headings plus the added memo.
  EXPECT_EQ(designer_.Page().bands[1].memos.size(), 3u);
  designer_.DeleteMemo(added);
  EXPECT_EQ(designer_.Page().bands[1].memos.size(), 2u);
  // AddBand returns the new band's index, which is valid until a band before it is added or
  // removed.
  const int footer = designer_.AddBand(BandKind::PageFooter);
  EXPECT_EQ(designer_.Page().bands[footer].name, "PageFooter1");
  EXPECT_EQ(designer_.SelectedBand(), footer);
  designer_.SetBandHeight(footer, 40);
  EXPECT_DOUBLE_EQ(designer_.Page().bands[footer].height, 40);
  designer_.DeleteBand(0);
  // Three bands plus the footer less the page header.
  EXPECT_EQ(designer_.Page().bands.size(), 3u);
  // Takes back five edits: memo added, memo deleted, band added, height set, band deleted. The
  // count is three again, this time the original bands.
  for (int i = 0; i < 5; ++i) designer_.Undo();
  EXPECT_EQ(designer_.Page().bands.size(), 3u);
  EXPECT_EQ(designer_.Page().bands[1].memos.size(), 2u);
}

// A report with no pages is given one on opening, so the page and sheet calls have something to
// work on.
TEST(ReportDesignerEmpty, ReportWithoutPagesGetsOne) {
  ReportDesigner designer{ReportTemplate{}};
  EXPECT_EQ(designer.Report().pages.size(), 1u);
  EXPECT_EQ(designer.MemoAt(1, 1), std::nullopt);
  EXPECT_DOUBLE_EQ(designer.SheetHeight(), kBandCaptionHeight);
}

TEST_F(ReportDesignerTest, QueriesFollowTheirMarkersAndNamesAreChecked) {
  // The parameter list is rebuilt from the markers in the statement. PEMPRESA has no entry and
  // becomes an empty string parameter, pDesde takes over the type and value of PDESDE in the
  // marker's spelling, and VIEJO has no marker and is dropped.
  designer_.SetQueries(
      {{"QryCargos",
        "SELECT * FROM NM_CARGO WHERE COD_EMPR = :PEMPRESA AND X = :pDesde",
        {{"PDESDE", FieldType::Date, "2024-01-31"}, {"VIEJO", FieldType::Integer, "1"}}}});
  const ReportQuery& q = designer_.Report().queries.at(0);
  ASSERT_EQ(q.params.size(), 2u);
  EXPECT_EQ(q.params[0], (ReportQueryParam{"PEMPRESA", FieldType::String, ""}));
  EXPECT_EQ(q.params[1], (ReportQueryParam{"pDesde", FieldType::Date, "2024-01-31"}));
  designer_.SetParameters({{"PEMPRESA", FieldType::Integer, "[gSmCodEmpr]"}});

  const ReportTemplate before = designer_.Report();
  // Refused names are a blank one, QryDatos, which the report's rows already use, and two that
  // differ only in case.
  for (const std::vector<ReportQuery>& refused :
       {std::vector<ReportQuery>{{" ", "SELECT 1", {}}},
        std::vector<ReportQuery>{{"QryDatos", "SELECT 1", {}}},
        std::vector<ReportQuery>{{"A", "SELECT 1", {}}, {"a", "SELECT 2", {}}}})
    EXPECT_THROW(designer_.SetQueries(refused), ReportTemplateError);
  EXPECT_THROW(designer_.SetParameters({{"P", FieldType::String, "[roto"}}), ReportTemplateError);
  EXPECT_THROW(
      designer_.SetParameters({{"P", FieldType::String, ""}, {"p", FieldType::Integer, ""}}),
      ReportTemplateError);
  EXPECT_EQ(designer_.Report(), before);

  // The first undo removes the parameters and the second the queries, which shows that the refused
  // calls above added no steps.
  designer_.Undo();
  EXPECT_TRUE(designer_.Report().parameters.empty());
  designer_.Undo();
  EXPECT_TRUE(designer_.Report().queries.empty());
}

}  // namespace
}  // namespace quorix
