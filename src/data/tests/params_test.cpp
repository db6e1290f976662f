/*
 * Checks how `:name` markers are picked out of SQL text and how the parameter list built from them
 * behaves. ParseSQL is tried alone on a table of statements; the later tests build a list with
 * RebuildFrom, look parameters up by name and read their values back. A single TParam then shows
 * how its setters choose the data type.
 */
#include <gtest/gtest.h>

#include "data/params.h"
#include "platform/error.h"

namespace quorix {
namespace {

struct ParseCase {
  const char* statement;
  std::vector<std::string> names;
};

// Names come in order of first appearance and repeat without regard to case: `:cod` followed by
// `:COD` gives just "cod".
TEST(Params, MarkersAreFoundOutsideLiteralsOnly) {
  const ParseCase cases[] = {
      {"SELECT * FROM IG_VARIA WHERE COD_EMPR = :CODEMPR", {"CODEMPR"}},
      {"WHERE A = :P1 AND B = :P2 OR C = :P1", {"P1", "P2"}},
      {"WHERE NOM = 'a :NOT_ME b' AND X=:YES", {"YES"}},
      {"WHERE NOM = 'it''s :NO' AND X = :SI", {"SI"}},
      {"SELECT \"col:x\" FROM T WHERE Y=:Y", {"Y"}},
      {"SELECT x::int FROM T", {}},
      {"WHERE HORA = '10:30' AND F >= :FEC_INIC", {"FEC_INIC"}},
      {"WHERE A IN (:A1,:A2)", {"A1", "A2"}},
      {"WHERE A = :cod AND B = :COD", {"cod"}},
      {"WHERE DESCR = :DESCRIPCIÓN", {"DESCRIPCIÓN"}},
      {"WHERE A = :\"my param\"", {"my param"}},
      {"SELECT ': alone' , : FROM T", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TParams::ParseSQL(c.statement), c.names) << c.statement;
}

TEST(Params, RebuildKeepsValuesOfSameNamedParams) {
  TParams params;
  params.RebuildFrom("SELECT * FROM T WHERE COD_EMPR = :CODEMPR AND X = :X");
  params.ParamByName("CODEMPR").SetAsInteger(5);
  params.ParamByName("X").SetAsString("a");
  // `:codempr` matches the earlier CODEMPR, so the value 5 and its Integer type carry over; Y
  // starts null, and X, no longer named, is dropped.
  params.RebuildFrom("SELECT * FROM U WHERE Y = :Y AND COD_EMPR = :codempr");
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params[0].Name(), "Y");
  EXPECT_TRUE(params[0].IsNull());
  EXPECT_EQ(params.ParamByName("CODEMPR").AsInteger(), 5);
  EXPECT_EQ(params.ParamByName("CODEMPR").DataType(), FieldType::Integer);
  EXPECT_EQ(params.FindParam("X"), nullptr);
  params.RebuildFrom("");
  EXPECT_EQ(params.Count(), 0);
}

TEST(Params, UnknownNameIsADatabaseError) {
  TParams params;
  params.RebuildFrom("WHERE A = :A");
  try {
    params.ParamByName("B");
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "Parámetro 'B' no encontrado");
  }
}

TEST(Params, TypedSettersSetTheDataType) {
  TParam p("F");
  p.SetAsDate(EncodeDate(2024, 1, 31));
  EXPECT_EQ(p.DataType(), FieldType::Date);
  EXPECT_EQ(p.AsDateTime(), EncodeDate(2024, 1, 31));
  TParam q("V");
  q.SetValue(2.5);
  EXPECT_EQ(q.DataType(), FieldType::Float);
  // An empty Variant makes the parameter null, and a null reads as 0 instead of throwing.
  q.SetValue(Variant());
  EXPECT_TRUE(q.IsNull());
  EXPECT_EQ(q.AsInteger(), 0);
}

}  // namespace
}  // namespace quorix
