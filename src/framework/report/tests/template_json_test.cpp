// The stored form of templates: a round trip, and documents that are refused.

#include <gtest/gtest.h>

#include <string>

#include "framework/report/template_json.h"

namespace quorix {
namespace {

// Checks that a template written to JSON reads back equal, that absent keys are filled in, that a
// sheet's size follows its paper code, and that malformed documents end in a ReportTemplateError.
// Sample builds the template for the round trip, while Wrap and Nested build texts for the table
// of refused documents, which the parameterised test parses one at a time. The tests share no
// state, so they can run in any order.
ReportTemplate Sample() {
  ReportTemplate t;
  ReportPage page;
  page.orientation = Orientation::Landscape;
  page.leftMargin = 12.5;
  // 15.12 has no exact binary form, unlike 12.5 and 740.5, so this height shows whether the writer
  // puts out enough digits to read the same double back.
  ReportBand header{"Header1", BandKind::Header, 15.12, true, "", 740.5, {}};
  ReportMemo label;
  label.name = "MemoH0";
  label.left = 10.25;
  label.width = 100;
  label.height = 15.12;
  label.font = {"Arial", 8, true, false, true};
  label.horizontalAlignment = HorizontalAlignment::Center;
  label.verticalAlignment = VerticalAlignment::Center;
  // The flags here and in the font are mixed, so one that is lost or swapped with an unequal
  // neighbour changes the template.
  label.frame = {true, false, true, true, 0.5};
  label.stretch = StretchMode::MaxHeight;
  // The quotes need escaping in JSON, the accented letters are multi-byte in UTF-8, and the
  // brackets must balance: the table below has an unclosed one refused.
  label.text = "Nombre \"ñandú\" [Page#]";
  header.memos.push_back(label);
  ReportBand data{"MasterData1", BandKind::MasterData, 15.12, true, "QryDatos", 0, {}};
  ReportMemo field;
  field.name = "MemoD0";
  field.kind = ReportMemo::Kind::Picture;
  field.text = "[QryDatos.\"NOM_EMPL\"]";
  // Both alignments differ from those of the first memo, so each property makes the trip with two
  // values.
  field.horizontalAlignment = HorizontalAlignment::Justify;
  field.verticalAlignment = VerticalAlignment::Bottom;
  data.memos.push_back(field);
  // The footer has no memos and a false flag where the other bands have true, so an empty list is
  // stored and read back too.
  page.bands = {header, data, {"PageFooter1", BandKind::PageFooter, 20, false, "", 0, {}}};
  t.pages.push_back(page);
  t.parameters = {{"PEMPRESA", FieldType::Integer, "[gSmCodEmpr]"},
                  {"PDESDE", FieldType::Date, ""}};
  t.queries = {
      {"QryCargos",
       "SELECT * FROM NM_CARGO WHERE COD_EMPR = :PEMPRESA",
       {{"PEMPRESA", FieldType::Integer, "1"}, {"PDESDE", FieldType::Date, "2024-01-31"}}}};
  return t;
}

TEST(TemplateJson, RoundTripKeepsEveryProperty) {
  const ReportTemplate t = Sample();
  const std::string json = TemplateToJson(t);
  // Compares whole templates, so a property forgotten by the writer or reader shows up only if
  // Sample gives it a value other than its default. A new property needs such a value there.
  EXPECT_EQ(TemplateFromJson(json), t);
  EXPECT_NE(json.find("\"version\": 1"), std::string::npos);
}

TEST(TemplateJson, MissingKeysTakeTheirDefaults) {
  const ReportTemplate t = TemplateFromJson(
      R"({"format":"quorix-report","version":1,"pages":[{"bands":[{"memos":[{}]}]}]})");
  ASSERT_EQ(t.pages.size(), 1u);
  EXPECT_EQ(t.pages[0].paperSize, 1);
  EXPECT_DOUBLE_EQ(t.pages[0].paperWidth, 215.9);
  EXPECT_DOUBLE_EQ(t.pages[0].leftMargin, 10);
  EXPECT_EQ(t.pages[0].bands[0].memos[0].font.name, "Arial");
}

TEST(TemplateJson, KnownPaperCodeFixesTheSheetAndCustomTakesItsOwn) {
  // Code 9 has a known size, so the width of 999 in the document is overruled by 210.
  const auto a4 = TemplateFromJson(
      R"({"format":"quorix-report","version":1,"pages":[{"paperSize":9,"paperWidth":999}]})");
  EXPECT_DOUBLE_EQ(a4.pages[0].paperWidth, 210);
  // Code 256 takes the size from the document, and both measures are given: the same code without
  // them is among the refused documents.
  const auto custom = TemplateFromJson(
      R"({"format":"quorix-report","version":1,"pages":[{"paperSize":256,"paperWidth":100,"paperHeight":150}]})");
  EXPECT_DOUBLE_EQ(custom.pages[0].paperHeight, 150);
}

// Puts one page into a document whose format and version are accepted, so a refusal comes from the
// page itself. Wrap("1") gives "pages":[1], a number where an object belongs.
std::string Wrap(const std::string& page) {
  return R"({"format":"quorix-report","version":1,"pages":[)" + page + "]}";
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class HostileTemplate : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileTemplate, IsRefusedWithAMessage) {
  try {
    // Only ReportTemplateError is caught below; an exception of another type fails the test, as
    // does a document that is accepted.
    TemplateFromJson(GetParam());
    // Cut to 200 characters because some documents are very long, such as the one with 100000
    // nested arrays.
    FAIL() << "accepted: " << GetParam().substr(0, 200);
  } catch (const ReportTemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("Plantilla de reporte inválida"), std::string::npos)
        << e.what();
  }
}

// Near misses matter as much as broken text: version 1 is accepted as a number but refused as the
// string "1". The last entries go one byte over the size limit and use the byte FF, which never
// occurs in valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Documents, HostileTemplate,
    ::testing::Values(
        "", "not json", "{", "[]", "null", R"({"format":"quorix-report"})",
        R"({"format":"other","version":1,"pages":[{}]})",
        R"({"format":"quorix-report","version":2,"pages":[{}]})",
        R"({"format":"quorix-report","version":"1","pages":[{}]})",
        R"({"format":"quorix-report","version":1,"pages":[]})",
        R"({"format":"quorix-report","version":1,"pages":{}})", Wrap("1"),
        R"({"format":"quorix-report","version":1,"pages":[{}],"parameters":[{"name":"P","dataType":"Blob"}]})",
        R"({"format":"quorix-report","version":1,"pages":[{}],"parameters":[{"dataType":"String"}]})",
        R"({"format":"quorix-report","version":1,"pages":[{}],"parameters":[{"name":"P","expression":"[x"}]})",
        R"({"format":"quorix-report","version":1,"pages":[{}],"queries":[{"name":"Q","sql":5}]})",
        R"({"format":"quorix-report","version":1,"pages":[{}],"queries":[{"name":"Q","params":[{"name":"P","dataType":"Nada"}]}]})",
        Wrap(R"({"paperSize":3})"), Wrap(R"({"paperSize":256})"),
        Wrap(R"({"margins":{"left":200,"right":200}})"), Wrap(R"({"margins":{"left":-1}})"),
        Wrap(R"({"orientation":"diagonal"})"), Wrap(R"({"bands":[{"kind":"sideways"}]})"),
        Wrap(R"({"bands":[{"height":1e300}]})"), Wrap(R"({"bands":[{"height":-5}]})"),
        Wrap(R"({"bands":[{"memos":[{"width":"wide"}]}]})"),
        Wrap(R"({"bands":[{"memos":[{"font":{"size":0}}]}]})"),
        Wrap(R"({"bands":[{"memos":[{"text":"[unclosed"}]}]})"),
        Wrap(R"({"bands":[{"memos":[{"text":"[System(\"ls\")]"}]}]})"),
        Wrap(R"({"bands":[{"memos":[{"text":7}]}]})"),
        Wrap(R"({"bands":[{"memos":[{"stretch":1}]}]})"),
        Wrap(R"({"bands":[{"memos":[{"hAlign":null}]}]})"),
        Wrap(R"({"name":")" + std::string(200, 'x') + R"("})"),
        Wrap(R"({"bands":[{"memos":[{"text":")" + std::string(40000, 'x') + R"("}]}]})"),
        Wrap(R"({"bands":[)" +
             [] {
               std::string s;
               // The comma goes before every item but the first, giving "{},{},{}" and so on up to
               // 101 bands.
               for (int i = 0; i < 101; ++i) s += std::string(i ? "," : "") + "{}";
               return s;
             }() +
             "]}"),
        R"({"format":"quorix-report","version":1,"pages":[{}],"x":)" + Nested(100000) + "}",
        std::string(kReportTemplateMaxBytes + 1, ' '),
        std::string("{\"format\":\"quorix-report\xff\"}")));

}  // namespace
}  // namespace quorix
