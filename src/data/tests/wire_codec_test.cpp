/*
 * Checks that variants, requests and answers come back unchanged after being encoded to CBOR bytes
 * and decoded again, and that damaged or oversized input is refused. Most tests pair an Encode
 * function with its Decode function and compare the two ends. Others cut valid bytes short at each
 * length, decode under a memory allowance, or pass a whole request through Serve with EchoServer
 * behind it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "data/wire_codec.h"
#include "platform/error.h"

namespace quorix {
namespace {

// An x87 extended value fills 10 bytes; the rest of a long double's storage is padding with no
// defined content, so it stays out of the comparison.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(WireCodec, EveryVariantTypeRoundTripsExactly) {
  // The low bound is 1, so the two items sit at indexes 1 and 2.
  VariantArray bounded(1, std::vector<Variant>{Variant(int16_t(1)), "x"});
  const Variant values[] = {
      Variant(),
      Variant::Null(),
      true,
      false,
      int16_t(-32768),
      int16_t(5),
      0,
      -1,
      2147483647,
      static_cast<long long>(5),
      static_cast<long long>(INT64_MIN),
      static_cast<long long>(INT64_MAX),
      0.1,
      -0.0,
      1e308,
      static_cast<long double>(1) / 3,
      LDBL_MAX,
      "",
      "Año ñ € 😀",
      TDateTime(45000.75),
      Blob{},
      Blob{{0, 255, 10}},
      VarArrayOf({}),
      VarArrayOf({1, "a", Variant::Null(), Variant(), VarArrayOf({int16_t(2), 3.5})}),
      Variant(bounded),
      Variant(VariantArray(-3, std::vector<Variant>{Variant(bounded)})),
  };
  for (const Variant& v : values) {
    const Variant back = wire::DecodeVariant(wire::EncodeVariant(v));
    // The type is compared as well as the value, because 5 occurs both as a SmallInt and as an
    // Int64: without its tag the Int64 would come back as an Integer.
    EXPECT_EQ(back.Type(), v.Type()) << Variant::TypeName(v.Type());
    EXPECT_EQ(back, v) << Variant::TypeName(v.Type());
  }
  // One third has no exact binary form, so it uses the whole 64-bit mantissa and shows any detour
  // through double.
  const long double third = static_cast<long double>(1) / 3;
  EXPECT_TRUE(SameBits(wire::DecodeVariant(wire::EncodeVariant(third)).AsExtended(), third));
  // NaN is unequal to itself, so it can't go through the equality check of the table above.
  const Variant nan = wire::DecodeVariant(wire::EncodeVariant(std::nan("")));
  EXPECT_TRUE(std::isnan(nan.AsDouble()));
  const Variant arr = wire::DecodeVariant(wire::EncodeVariant(Variant(bounded)));
  EXPECT_EQ(arr.AsArray().LowBound(), 1);
  EXPECT_EQ(arr.AsArray()[2], Variant("x"));
}

TEST(WireCodec, OpenReplyRowsKeepEveryTypeAndTruncatedRepliesAreRefused) {
  DataPacket p;
  p.fields = {{"A", FieldType::Integer}, {"B", FieldType::String, 40}, {"C", FieldType::DateTime}};
  p.keyFields = {"A"};
  const std::string longText(300, 'x');
  // Values need not match the declared type of their column, and rows may differ in length: the
  // third column holds a blob and an array as well as a date, and the last row is empty.
  p.rows = {{1, "corto", TDateTime(45000.5)},
            {static_cast<long long>(INT64_MIN), longText, Variant::Null()},
            {int16_t(-7), Variant(), Blob{{1, 2, 3}}},
            {-2.5, static_cast<long double>(1) / 3, VarArrayOf({1, "a", VarArrayOf({})})},
            {}};
  const std::string bytes = wire::EncodeOpenReply(p);
  const DataPacket q = wire::DecodeOpenReply(bytes);
  EXPECT_EQ(q.fields, p.fields);
  EXPECT_EQ(q.keyFields, p.keyFields);
  ASSERT_EQ(q.rows.size(), p.rows.size());
  for (size_t i = 0; i < p.rows.size(); ++i) {
    // Stops before the inner loop, which would otherwise index past the end of a shorter decoded
    // row.
    ASSERT_EQ(q.rows[i].size(), p.rows[i].size()) << i;
    for (size_t c = 0; c < p.rows[i].size(); ++c) {
      EXPECT_EQ(q.rows[i][c].Type(), p.rows[i][c].Type()) << i << "," << c;
      EXPECT_EQ(q.rows[i][c], p.rows[i][c]) << i << "," << c;
    }
  }
  // Arrays, maps and texts announce their length up front, so no proper prefix of an answer can
  // pass for a complete one.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_THROW(wire::DecodeOpenReply(bytes.substr(0, cut)), cbor::FormatError) << cut;
}

TEST(WireCodec, RequestsRoundTrip) {
  wire::OpenRequest open{
      "DtsPVariables",
      "SELECT * FROM IG_VARIA WHERE COD_EMPR = :CODEMPR",
      {{"CODEMPR", FieldType::Integer, 3}, {"F", FieldType::Date, Variant::Null()}}};
  // `std::get` throws if the decoded request is of another kind, so this line also checks the "op"
  // that was written.
  auto back = std::get<wire::OpenRequest>(wire::DecodeRequest(wire::EncodeRequest(open)));
  EXPECT_EQ(back.provider, open.provider);
  EXPECT_EQ(back.commandText, open.commandText);
  EXPECT_EQ(back.params, open.params);

  wire::ApplyRequest apply;
  apply.provider = "DtsPIgHisto";
  apply.commandText = "SELECT * FROM IG_HISTT";
  apply.maxErrors = 0;
  apply.delta.fields = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
                        {"NOM", FieldType::String, 40}};
  apply.delta.keyFields = {"COD_EMPR"};
  // An insert has no old values and a delete no new ones. In the modify record the Empty in the
  // new values has to stay distinct from Null, which the insert record carries as a real value.
  apply.delta.records = {{UpdateKind::Modify, {int16_t(1), "a"}, {Variant(), "b"}},
                         {UpdateKind::Insert, {}, {int16_t(2), Variant::Null()}},
                         {UpdateKind::Delete, {int16_t(3), "c"}, {}}};
  auto a = std::get<wire::ApplyRequest>(wire::DecodeRequest(wire::EncodeRequest(apply)));
  EXPECT_EQ(a.maxErrors, 0);
  EXPECT_EQ(a.delta.fields, apply.delta.fields);
  EXPECT_EQ(a.delta.keyFields, apply.delta.keyFields);
  ASSERT_EQ(a.delta.records.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(a.delta.records[i].kind, apply.delta.records[i].kind);
    EXPECT_EQ(a.delta.records[i].oldValues, apply.delta.records[i].oldValues);
    EXPECT_EQ(a.delta.records[i].newValues, apply.delta.records[i].newValues);
  }
  EXPECT_TRUE(a.delta.records[0].newValues[0].IsEmpty());  // "unchanged" survives

  wire::CallRequest call{
      "ProgramLogin",
      {VarArrayOf({"h", "U", "p", "C", 1, "QZELMI", "1.2.3.4", "DCOM"}), VarArrayOf({}), ""},
      {}};
  auto c = std::get<wire::CallRequest>(wire::DecodeRequest(wire::EncodeRequest(call)));
  EXPECT_EQ(c.method, call.method);
  EXPECT_EQ(c.args, call.args);
}

// A write carries its request id; a request without one (an older client) reads as before.
TEST(WireCodec, AWriteKeepsItsRequestId) {
  const wire::Request requests[] = {
      wire::CallRequest{"EjecutarSQL", {Variant("DELETE FROM IG_HISTT")}, "id-1"},
      wire::ApplyRequest{"DtsPTemporal", "SELECT 1", {}, -1, "id-2"},
      wire::CallRequest{"EjecutarSQL", {}, {}},
      wire::OpenRequest{"DtsPTemporal", "SELECT 1", {}},
  };
  // An open request has no id to carry, so it reads as "" just like a call sent without one.
  const char* ids[] = {"id-1", "id-2", "", ""};
  for (size_t i = 0; i < std::size(requests); ++i) {
    const std::string bytes = wire::EncodeRequest(requests[i]);
    EXPECT_EQ(wire::RequestIdOf(wire::DecodeRequest(bytes)), ids[i]) << i;
  }
  // Without an id the request is what older servers read.
  EXPECT_EQ(wire::EncodeRequest(wire::CallRequest{"M", {}, {}}).find("id"), std::string::npos);
}

TEST(WireCodec, AnswersRoundTripAndErrorsKeepTheirKind) {
  DataPacket p{{{"A", FieldType::Integer}}, {"A"}, {{1}, {Variant::Null()}}};
  const DataPacket q = wire::DecodeOpenReply(wire::EncodeOpenReply(p));
  EXPECT_EQ(q.fields, p.fields);
  EXPECT_EQ(q.keyFields, p.keyFields);
  EXPECT_EQ(q.rows, p.rows);

  const auto errors = wire::DecodeApplyReply(wire::EncodeApplyReply({{1, "dup", 19}}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].recordIndex, 1);
  EXPECT_EQ(errors[0].message, "dup");
  EXPECT_EQ(errors[0].errorCode, 19);

  // `args` goes in holding the caller's values and is replaced by those in the answer: its second
  // item changes from an empty array to {"S", 5}.
  std::vector<Variant> args{"in", VarArrayOf({})};
  const Variant result =
      wire::DecodeCallReply(wire::EncodeCallReply(2, {"in", VarArrayOf({"S", 5})}), args);
  EXPECT_EQ(result, Variant(2));
  EXPECT_EQ(args[1], VarArrayOf({"S", 5}));

  // The failure crosses as data: the decoder for the expected answer throws it again, with the
  // same class, message and statement.
  const std::string dbError = wire::EncodeErrorReply(DatabaseError("no such table", "SELECT 1"));
  try {
    wire::DecodeOpenReply(dbError);
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "no such table");
    EXPECT_EQ(e.Statement(), "SELECT 1");
  }
  // A std::runtime_error is none of the named kinds, so it arrives as a plain Error.
  EXPECT_THROW(wire::DecodeCallReply(wire::EncodeErrorReply(std::runtime_error("x")), args), Error);
}

TEST(WireCodec, MalformedInputIsRefused) {
  const std::string good = wire::EncodeVariant(VarArrayOf({1, "text", 2.5}));
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_THROW(wire::DecodeVariant(good.substr(0, cut)), cbor::FormatError) << cut;
  // One byte after a complete value is enough for a refusal.
  EXPECT_THROW(wire::DecodeVariant(good + "x"), cbor::FormatError);
  EXPECT_THROW(wire::DecodeVariant("\x9f\x01\xff"), cbor::FormatError);  // indefinite array
  // The array claims far more items than there are bytes left, so its count alone must refuse it,
  // before any room is made for the items.
  EXPECT_THROW(wire::DecodeVariant("\x9b\xff\xff\xff\xff\xff\xff\xff\xff"), cbor::FormatError);
  EXPECT_THROW(wire::DecodeVariant(std::string("\xd9\x9c\x40\x19\x80\x00", 6)),
               cbor::FormatError);  // SmallInt out of range
  // The bytes are complete, a thousand one-item arrays inside one another around a 1, so what is
  // refused is the depth of nesting.
  EXPECT_THROW(wire::DecodeVariant(std::string(1000, '\x81') + "\x01"), cbor::FormatError);
  // A request has to be a map; the next line sends a proper map whose "op" names no known request.
  EXPECT_THROW(wire::DecodeRequest(wire::EncodeVariant(1)), cbor::FormatError);
  EXPECT_THROW(wire::DecodeRequest("\xa1\x62op\x63zzz"), cbor::FormatError);
}

// What a request makes counts against its allowance, whichever part of it makes it; the method
// of a call is read without its arguments.
TEST(WireCodec, ARequestDecodesWithinItsBudget) {
  // A thousand default field definitions and a thousand empty records need far more memory once
  // decoded than the small allowance grants.
  Delta delta;
  delta.fields.resize(1000);
  delta.records.resize(1000);
  // Each request spends its memory in a different place: many tiny values, one long text argument,
  // a long command, many parameters, and a large delta.
  const std::vector<wire::Request> requests = {
      wire::CallRequest{"M", std::vector<Variant>(1000, Variant::Null()), {}},
      wire::CallRequest{"M", {Variant(std::string(20000, 'x'))}, {}},
      wire::OpenRequest{"P", std::string(20000, 'x'), {}},
      wire::OpenRequest{"P", "S", std::vector<ParamValue>(1000)},
      wire::ApplyRequest{"P", "S", delta, -1, {}}};
  for (const wire::Request& request : requests) {
    const std::string bytes = wire::EncodeRequest(request);
    // Neither allowance draws on a shared pool; they differ only in their own limit, 16000 bytes
    // against 1 MiB.
    cbor::Allowance small(nullptr, 16000), large(nullptr, 1u << 20);
    EXPECT_THROW(wire::DecodeRequest(bytes, &small), cbor::BudgetError) << bytes.size();
    EXPECT_NO_THROW(wire::DecodeRequest(bytes, &large)) << bytes.size();
  }
  // Requests decoded at once share their pool until their allowances go.
  cbor::MemoryPool pool(1u << 20);
  const std::string nulls = wire::EncodeRequest(requests[0]);
  {
    cbor::Allowance first(&pool, 1u << 20);
    // This leaves 1000 bytes in the pool. `second` may take 1 MiB by its own limit, so its failure
    // can come only from the pool.
    EXPECT_TRUE(first.Take((1u << 20) - 1000));
    cbor::Allowance second(&pool, 1u << 20);
    EXPECT_THROW(wire::DecodeRequest(nulls, &second), cbor::BudgetError);
  }
  // Both earlier allowances ended with the block and gave back what they held, so the same request
  // now fits.
  cbor::Allowance third(&pool, 1u << 20);
  EXPECT_NO_THROW(wire::DecodeRequest(nulls, &third));
  EXPECT_EQ(wire::PeekMethod(wire::EncodeRequest(requests[0])), "M");
  // An open request has no method, which PeekMethod reports as an empty name and not as an error.
  EXPECT_EQ(wire::PeekMethod(wire::EncodeRequest(requests[2])), "");
  EXPECT_THROW(wire::PeekMethod("\xa1\x62op"), cbor::FormatError);
}

// Gives each kind of request a different outcome: opening throws, applying reports an error for
// the last record, and calling changes its first argument and returns 1.
class EchoServer : public IAppServer {
 public:
  DataPacket GetRecords(const std::string&, const std::string&,
                        const std::vector<ParamValue>&) override {
    throw DatabaseError("refused statement");
  }
  std::vector<UpdateError> ApplyUpdates(const std::string&, const std::string&, const Delta& d,
                                        int) override {
    return {{static_cast<int>(d.records.size()) - 1, "last refused", 0}};
  }
  Variant CallMethod(const std::string&, std::vector<Variant>& args) override {
    args[0] = "changed";
    return 1;
  }
};

TEST(WireCodec, ServeTurnsEveryRequestIntoAnAnswer) {
  EchoServer server;
  // The server changes its own decoded copy of the arguments; "changed" reaches this vector only
  // through the answer.
  std::vector<Variant> args{"original"};
  const std::string answer =
      wire::Serve(server, std::string_view(wire::EncodeRequest(wire::CallRequest{"M", args, {}})));
  EXPECT_EQ(wire::DecodeCallReply(answer, args), Variant(1));
  EXPECT_EQ(args[0], Variant("changed"));
  EXPECT_THROW(wire::DecodeOpenReply(wire::Serve(
                   server, std::string_view(wire::EncodeRequest(wire::OpenRequest{"P", "x", {}})))),
               DatabaseError);
  // Bytes that can't be decoded still get an answer, one that throws an Error when it is read.
  EXPECT_THROW(wire::DecodeOpenReply(wire::Serve(server, std::string_view("garbage"))), Error);
}

}  // namespace
}  // namespace quorix
