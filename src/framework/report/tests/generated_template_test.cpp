// "&Generar": the list report laid out from the chosen fields.

#include <gtest/gtest.h>

#include "framework/report/generated_template.h"
#include "framework/report/memo_text.h"
#include "framework/report/template_json.h"

namespace quorix {
namespace {

// Generates list reports from one to thirteen fields and checks the page they give. The
// parameterized test compares both bands, column by column, with a width worked out from the
// paper, then sends the template through JSON and back. The remaining tests cover the field counts
// that are refused and the template a new report starts from. Fields supplies numbered labels and
// lower-case codes, so the tests can predict each memo's text.
std::vector<ReportField> Fields(int n) {
  std::vector<ReportField> fields;
  for (int i = 0; i < n; ++i)
    fields.push_back({"Campo " + std::to_string(i), "cam_" + std::to_string(i)});
  return fields;
}

// One case: how many fields go in, and the orientation and band width expected to come out.
struct Shape {
  int fields;
  Orientation orientation;
  double bandWidth;  // (page width - 20 mm) * 3.77953
};

class GeneratedTemplate : public ::testing::TestWithParam<Shape> {};

TEST_P(GeneratedTemplate, LaysOutOneColumnPerField) {
  const Shape shape = GetParam();
  ReportTemplate report = GenerarReporte(Fields(shape.fields));
  const ReportPage& page = report.pages.at(0);
  EXPECT_EQ(page.paperSize, 1);
  EXPECT_EQ(page.orientation, shape.orientation);
  const ReportBand& header = *report.FindBand("Header1");
  const ReportBand& data = *report.FindBand("MasterData1");
  EXPECT_NEAR(data.width, shape.bandWidth, 1e-9);
  EXPECT_NEAR(header.width, shape.bandWidth, 1e-9);
  EXPECT_EQ(data.dataSource, "QryDatos");
  EXPECT_TRUE(data.stretch);
  ASSERT_EQ(header.memos.size(), static_cast<std::size_t>(shape.fields));
  ASSERT_EQ(data.memos.size(), static_cast<std::size_t>(shape.fields));
  // The columns share the band evenly: nine fields on a portrait page get 740.41 / 9 = 82.27 units
  // each, ten on a landscape page 980.41 / 10 = 98.04.
  const double width = shape.bandWidth / shape.fields;
  for (int i = 0; i < shape.fields; ++i) {
    const ReportMemo& h = header.memos[i];
    const ReportMemo& d = data.memos[i];
    EXPECT_EQ(h.text, "Campo " + std::to_string(i));
    EXPECT_EQ(h.font, (ReportFont{"Arial", 8, true, false, false}));
    EXPECT_EQ(h.horizontalAlignment, HorizontalAlignment::Center);
    EXPECT_EQ(h.verticalAlignment, VerticalAlignment::Center);
    // Heading memos grow to the tallest of their band, while the data memos below take the height
    // of their own text.
    EXPECT_EQ(h.stretch, StretchMode::MaxHeight);
    // The field code went in as cam_0 and is expected in upper case inside the quoted field
    // expression.
    EXPECT_EQ(d.text, "[QryDatos.\"CAM_" + std::to_string(i) + "\"]");
    EXPECT_EQ(d.font, (ReportFont{"Arial", 8, false, false, false}));
    EXPECT_EQ(d.horizontalAlignment, HorizontalAlignment::Justify);
    EXPECT_EQ(d.verticalAlignment, VerticalAlignment::Center);
    EXPECT_EQ(d.stretch, StretchMode::ActualHeight);
    // Heading and data memo share one geometry, so a heading stands exactly over its column.
    for (const ReportMemo* m : {&h, &d}) {
      EXPECT_DOUBLE_EQ(m->height, 15.12);
      EXPECT_DOUBLE_EQ(m->top, 0);
      EXPECT_NEAR(m->width, width, 1e-9);
      EXPECT_NEAR(m->left, width * i, 1e-9);
    }
  }
  // The page header's logo stays centred on the turned page.
  const ReportMemo& logo = report.pages[0].bands[0].memos[0];
  // Half the band is about 370.2 units in portrait and 490.2 in landscape, so a logo position
  // fixed for portrait would fail the cases with ten and thirteen fields.
  EXPECT_NEAR(logo.left + logo.width / 2, shape.bandWidth / 2, 1e-9);
  // What it generates is a template its own reader accepts.
  EXPECT_EQ(TemplateFromJson(TemplateToJson(report)), report);
}

// Nine and ten fields lie on either side of the turn to landscape; one and thirteen are the ends
// of the accepted range. The widths are Letter's 215.9 and 279.4 mm less two margins of 10 mm.
INSTANTIATE_TEST_SUITE_P(Fields, GeneratedTemplate,
                         ::testing::Values(Shape{1, Orientation::Portrait, 195.9 * 3.77953},
                                           Shape{9, Orientation::Portrait, 195.9 * 3.77953},
                                           Shape{10, Orientation::Landscape, 259.4 * 3.77953},
                                           Shape{13, Orientation::Landscape, 259.4 * 3.77953}),
                         [](const auto& info) {
                           return std::to_string(info.param.fields) + "Fields";
                         });

TEST(GeneratedTemplateRefusal, NoFieldsOrMoreThanThirteen) {
  // The check returns the message to show, or nothing when the count is accepted; thirteen passes
  // and fourteen does not.
  EXPECT_EQ(ChosenFieldsError({}), kSinCamposReporte);
  EXPECT_EQ(ChosenFieldsError(Fields(14)), kDemasiadosCamposReporte);
  EXPECT_EQ(ChosenFieldsError(Fields(13)), std::nullopt);
  // Generating applies the same limit by itself, so a caller that skips the check above still gets
  // the same message, here as an exception.
  try {
    GenerarReporte(Fields(14));
    FAIL();
  } catch (const ReportTemplateError& e) {
    EXPECT_STREQ(e.what(), kDemasiadosCamposReporte);
  }
  EXPECT_THROW(GenerarReporte({}), ReportTemplateError);
}

TEST(StartingTemplate, PortraitLetterWithCompanyHeaderAndTheTwoBands) {
  ReportTemplate report = StartingTemplate();
  const ReportPage& page = report.pages.at(0);
  EXPECT_EQ(page.orientation, Orientation::Portrait);
  EXPECT_DOUBLE_EQ(page.leftMargin, 10);
  EXPECT_DOUBLE_EQ(page.bottomMargin, 10);
  EXPECT_EQ(page.bands.at(0).kind, BandKind::PageHeader);
  EXPECT_EQ(page.bands[0].memos.at(0).kind, ReportMemo::Kind::Picture);
  // A picture memo holds its image source as a field expression in its text, just as a text memo
  // does.
  EXPECT_EQ(page.bands[0].memos[0].text, "[QryGnEmpre.\"BMP_REPO\"]");
  ASSERT_NE(report.FindBand("Header1"), nullptr);
  EXPECT_EQ(report.FindBand("MasterData1")->kind, BandKind::MasterData);
}

}  // namespace
}  // namespace quorix
