/*
 * Checks CodeIndex against an in-memory TClientDataSet: how values of different kinds are read by
 * code, and how one index follows its dataset as data is replaced and closed. Snapshot builds the
 * rows, and Read goes through Find to the value.
 */
#include "engine/code_index.h"

#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "platform/error.h"

namespace quorix {
namespace {

DataPacket Snapshot(std::vector<std::vector<Variant>> rows) {
  DataPacket p;
  // VAL_VARI has no fixed type, so one packet can mix numbers, text and nulls.
  p.fields = {{"COD_VARI", FieldType::String, 20}, {"VAL_VARI", FieldType::Unknown}};
  p.rows = std::move(rows);
  return p;
}

long double Read(const CodeIndex& index, const std::string& code) {
  // Starts at -1 so that a null read as 0 differs from a value never written. The code must exist,
  // as Find's result is dereferenced unchecked.
  long double value = -1;
  index.Find(code)->Read(value);
  return value;
}

TEST(CodeIndex, ReadsEachCodesValueAsTheEvaluatorDoes) {
  TClientDataSet ds;
  CodeIndex index(ds, "COD_VARI", "VAL_VARI");
  ds.SetData(Snapshot({{"A", 2.5},
                       {"A", 9.0},  // the first row of a code wins
                       {"NULO", Variant::Null()},
                       {"TEXTO", "12.5"},
                       {"MALO", "doce"},
                       {"CODIGO_DE_MAS_DE_DIECISEIS", 7}}));
  EXPECT_EQ(Read(index, "A"), 2.5L);
  EXPECT_EQ(Read(index, "NULO"), 0.0L);
  EXPECT_EQ(Read(index, "TEXTO"), 12.5L);
  EXPECT_EQ(Read(index, "CODIGO_DE_MAS_DE_DIECISEIS"), 7.0L);
  long double value = 0;
  // Find still succeeds for unconvertible text; only reading it throws.
  EXPECT_THROW(index.Find("MALO")->Read(value), std::exception);
  EXPECT_EQ(index.Find("a"), nullptr);  // case-sensitive
  EXPECT_EQ(index.Find(""), nullptr);
  EXPECT_TRUE(index.Locate("NULO"));
  EXPECT_EQ(ds.FieldByName("COD_VARI").AsString(), "NULO");
}

TEST(CodeIndex, FollowsTheOpensAndClosesOfItsDataset) {
  TClientDataSet ds;
  CodeIndex index(ds, "COD_VARI", "VAL_VARI");
  ds.SetData(Snapshot({{"A", 1.0}}));
  EXPECT_EQ(Read(index, "A"), 1.0L);
  // The index is not told of the new data, yet A must change from 1 to 3.
  ds.SetData(Snapshot({{"A", 3.0}, {"B", 4.0}}));
  EXPECT_EQ(Read(index, "A"), 3.0L);
  EXPECT_EQ(Read(index, "B"), 4.0L);
  ds.Close();
  EXPECT_EQ(index.Find("A"), nullptr);
  EXPECT_THROW(index.Locate("A"), DatabaseError);
}

}  // namespace
}  // namespace quorix
