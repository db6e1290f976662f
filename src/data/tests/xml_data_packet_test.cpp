/*
 * Checks that a DataPacket survives the trip to XML text and back, and that a dataset can save
 * itself to such a file and load it again. EveryType supplies the shared packet, with one full row
 * and one row of nulls apart from an empty text. Some tests call PacketToXml and XmlToPacket
 * directly, the file tests go through TClientDataSet, and the last one feeds in packets that must
 * be refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/client_dataset.h"
#include "data/xml_data_packet.h"
#include "platform/database_files.h"
#include "platform/error.h"

namespace quorix {
namespace {

DataPacket EveryType() {
  DataPacket p;
  p.fields = {{"S", FieldType::String, 20, true, false},
              {"M", FieldType::Memo},
              {"I2", FieldType::SmallInt},
              {"I4", FieldType::Integer},
              {"I8", FieldType::LargeInt},
              {"B", FieldType::Boolean},
              {"F", FieldType::Float},
              {"C", FieldType::Currency},
              {"N", FieldType::BCD},
              {"D", FieldType::Date},
              {"T", FieldType::Time},
              {"DT", FieldType::DateTime, 0, false, true},
              {"BL", FieldType::Blob}};
  p.keyFields = {"I4", "S"};
  // 9007199254740993 is 2^53 + 1, which a double can't hold, so a LargeInt that passed through
  // floating point would come back changed.
  p.rows = {
      {"Año <ñ> & \"x\"", "línea 1\nlínea 2", int16_t(-7), 123456, 9007199254740993LL, true, 0.1,
       1234.56, 2.5, EncodeDate(2024, 2, 29), EncodeTime(10, 30, 15, 250),
       EncodeDateTime(1999, 12, 31, 23, 59, 59, 999), Blob{{0, 1, 2, 255, 0x3C}}},
      std::vector<Variant>(13, Variant::Null()),
  };
  p.rows[1][0] = "";
  return p;
}

// In an XML attribute a literal tab or line break is read as a space, so such characters need
// escaping to come back as they were.
TEST(XmlDataPacket, TabsAndLineBreaksOfATextRoundTrip) {
  DataPacket in;
  in.fields = {{"S", FieldType::String, 40}};
  in.rows = {{Variant("a\tb\r\nc\nd \"e\" & <f>")}};
  const DataPacket out = XmlToPacket(PacketToXml(in));
  ASSERT_EQ(out.rows.size(), 1u);
  EXPECT_EQ(out.rows[0][0], in.rows[0][0]);
}

TEST(XmlDataPacket, EveryTypeRoundTrips) {
  const DataPacket in = EveryType();
  const std::string xml = PacketToXml(in);
  EXPECT_NE(xml.find("<DATAPACKET Version=\"2.0\">"), std::string::npos);
  EXPECT_NE(xml.find("<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"20\" required=\"true\""),
            std::string::npos);
  // The subtype marks this floating-point column as Currency.
  EXPECT_NE(xml.find("fieldtype=\"r8\" SUBTYPE=\"Money\""), std::string::npos);
  EXPECT_NE(xml.find("D=\"20240229\""), std::string::npos);
  // Seconds and milliseconds run together in the last part: 15 s and 250 ms are written 15250.
  EXPECT_NE(xml.find("T=\"10:30:15250\""), std::string::npos);
  // The key is written as field positions counted from 1, in key order: I4 is the fourth field and
  // S the first.
  EXPECT_NE(xml.find("PRIMARY_KEY=\"4 1\""), std::string::npos);
  const DataPacket out = XmlToPacket(xml);
  ASSERT_EQ(out.fields.size(), in.fields.size());
  for (size_t c = 0; c < in.fields.size(); ++c) {
    EXPECT_EQ(out.fields[c].name, in.fields[c].name);
    EXPECT_EQ(out.fields[c].type, in.fields[c].type) << in.fields[c].name;
    EXPECT_EQ(out.fields[c].size, in.fields[c].size) << in.fields[c].name;
    EXPECT_EQ(out.fields[c].required, in.fields[c].required) << in.fields[c].name;
    EXPECT_EQ(out.fields[c].readOnly, in.fields[c].readOnly) << in.fields[c].name;
  }
  EXPECT_EQ(out.keyFields, in.keyFields);
  ASSERT_EQ(out.rows.size(), 2u);
  for (size_t c = 0; c < in.fields.size(); ++c) {
    // Times are fractions of a day, so a conversion through text may move the last bits. The
    // tolerance of 1e-9 day is about 0.09 ms, so an error of a whole millisecond still fails.
    if (in.fields[c].type == FieldType::Time || in.fields[c].type == FieldType::DateTime)
      EXPECT_NEAR(out.rows[0][c].AsDouble(), in.rows[0][c].AsDouble(), 1e-9) << in.fields[c].name;
    else
      EXPECT_EQ(out.rows[0][c], in.rows[0][c]) << in.fields[c].name;
  }
  EXPECT_EQ(out.rows[1][0], Variant(""));  // an empty text is not a null
  for (size_t c = 1; c < in.fields.size(); ++c) EXPECT_TRUE(out.rows[1][c].IsNull());
}

TEST(XmlDataPacket, DatasetSavesAndLoadsAFile) {
  // The process id keeps test runs that happen at the same time off each other's file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("qz_xml_" + std::to_string(::getpid()) + ".xml"))
          .string();
  TClientDataSet ds("CdsExport");
  ds.SetData(EveryType());
  ds.Edit();
  ds.FieldByName("I4").SetAsInteger(99);  // an edit in progress is posted first
  ds.SaveToFile(path);
  TClientDataSet back;
  back.LoadFromFile(path);
  // Removed before the checks so that a failed one leaves no file behind; the last check also
  // relies on the file being gone.
  std::remove(path.c_str());
  EXPECT_EQ(back.RecordCount(), 2);
  EXPECT_EQ(back.FieldByName("I4").AsInteger(), 99);
  EXPECT_EQ(back.FieldByName("S").AsString(), "Año <ñ> & \"x\"");
  EXPECT_EQ(back.IndexDefs().PrimaryIndex()->Fields, "I4;S");
  EXPECT_THROW(back.LoadFromFile(path), Error);
}

TEST(XmlDataPacket, ADatasetIsNotSavedOverADatabaseThisProcessHasOpen) {
  const std::filesystem::path db =
      std::filesystem::temp_directory_path() / ("qz_xml_" + std::to_string(::getpid()) + ".sqlite");
  { std::ofstream(db) << "database"; }
  TClientDataSet ds("CdsExport");
  ds.SetData(EveryType());
  {
    // While `open` lives, the database counts as open in this process, and the refusal covers its
    // "-wal" companion too.
    OpenDatabaseFile open(db);
    EXPECT_THROW(ds.SaveToFile(db.string()), Error);
    EXPECT_THROW(ds.SaveToFile(db.string() + "-wal"), Error);
  }
  // The refusal must come before the target is opened for writing, or the contents would already
  // be lost.
  std::ifstream in(db);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "database");
  EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal"));
  std::filesystem::remove(db);
}

// The four packets fail at different depths: a wrong root element, a tag cut short, an unknown
// field type, and a text that is no number in an integer column.
TEST(XmlDataPacket, MalformedPacketsAreRefused) {
  EXPECT_THROW(XmlToPacket("<nope/>"), DatabaseError);
  EXPECT_THROW(XmlToPacket("<DATAPACKET"), DatabaseError);
  EXPECT_THROW(XmlToPacket("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"zz\"/>"
                           "</FIELDS></METADATA></DATAPACKET>"),
               DatabaseError);
  EXPECT_THROW(XmlToPacket("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
                           "</FIELDS></METADATA><ROWDATA><ROW A=\"x\"/></ROWDATA></DATAPACKET>"),
               DatabaseError);
}

}  // namespace
}  // namespace quorix
