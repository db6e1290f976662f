// Changes that travel with a delta as its companions (the change log's rows): written in the
// same transaction as the delta, and only when all of it is accepted.

#include "platform/error.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(CompanionTest) = ServerTest;

// The statement passed with each company delta: the delta names no table itself, whereas a
// companion carries its own in mainTable.
constexpr const char* kCompanies = "SELECT COD_EMPR, INI_EMPR, NOM_EMPR FROM GN_EMPRE";

Delta CompanyDelta() {
  Delta d;
  d.fields = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
              {"INI_EMPR", FieldType::String, 10, false, false},
              {"NOM_EMPR", FieldType::String, 80, false, false}};
  d.keyFields = {"COD_EMPR"};
  return d;
}

// The old values hold just the key, which is enough to find the company, and the new values hold
// just the name. The empty Variants stand for columns the change does not touch.
DeltaRecord Rename(int company, const char* name) {
  return {UpdateKind::Modify,
          {Variant(company), Variant(), Variant()},
          {Variant(), Variant(), Variant(name)}};
}

// Builds one inserted log row. It needs no key fields because nothing has to be located, and the
// table can be replaced to try a companion the server must refuse.
Delta LogRow(const char* text, const char* table = "GN_LOGBO") {
  Delta d;
  d.mainTable = table;
  d.fields = {{"LOG_TIPO", FieldType::String, 1, false, false},
              {"LOG_USUA", FieldType::String, 8, false, false},
              {"LOG_REGI", FieldType::Memo, 0, false, false}};
  d.records.push_back({UpdateKind::Insert, {}, {Variant("E"), Variant("ANA"), Variant(text)}});
  return d;
}

// Reads both tables back through the client, so the renamed company and its single log row must
// both be there after the one call.
TEST_P(QZ_SUITE(CompanionTest), ACompanionIsWrittenWithTheChange) {
  auto client = LoggedIn();
  Delta d = CompanyDelta();
  d.records.push_back(Rename(2, "Pacífico S.A."));
  d.companions.push_back(LogRow("NOM_EMPR: Anterior = Pacífico Logística, Actual = Pacífico S.A."));
  EXPECT_TRUE(client->ApplyUpdates("DtsPTemporal", kCompanies, d, -1).empty());
  EXPECT_EQ(Rows(*client, "SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2")[0][0].AsString(),
            "Pacífico S.A.");
  const auto log = Rows(*client, "SELECT LOG_TIPO, LOG_USUA, LOG_REGI FROM GN_LOGBO");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][2].AsString(),
            "NOM_EMPR: Anterior = Pacífico Logística, Actual = Pacífico S.A.");
}

TEST_P(QZ_SUITE(CompanionTest), ARefusedRecordKeepsNeitherTheOtherRecordsNorTheCompanions) {
  auto client = LoggedIn();
  Delta d = CompanyDelta();
  d.records.push_back(Rename(2, "Cambiada"));
  // Both deletes are refused: the users' rights in the company depend on it (a company without
  // rights would refuse the whole delta).
  d.records.push_back({UpdateKind::Delete, {Variant(1), Variant(), Variant()}, {}});
  d.records.push_back({UpdateKind::Delete, {Variant(1), Variant(), Variant()}, {}});
  d.companions.push_back(LogRow("tres registros"));
  // The limit of -1 lets the server go on after a refusal, so both deletes are reported with their
  // positions 1 and 2. In the dataset tests the same limit keeps the good records; here the delta
  // has a companion, and the valid rename at position 0 must be undone too.
  const auto errors = client->ApplyUpdates("DtsPTemporal", kCompanies, d, -1);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].recordIndex, 1);
  EXPECT_EQ(errors[1].recordIndex, 2);
  EXPECT_EQ(Rows(*client, "SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2")[0][0].AsString(),
            "Pacífico Logística");
  EXPECT_EQ(Rows(*client, "SELECT COUNT(*) FROM GN_LOGBO")[0][0].AsInteger(), 0);
}

TEST_P(QZ_SUITE(CompanionTest), ACompanionThatCannotBeWrittenRefusesTheWholeRequest) {
  auto client = LoggedIn();
  Delta missing = LogRow("x");
  // Turns the insert into a change of a log row for "NADIE". The log is empty, so there is no row
  // to modify.
  missing.records[0] = {UpdateKind::Modify,
                        {Variant("E"), Variant("NADIE"), Variant()},
                        {Variant(), Variant("ANA"), Variant()}};
  // Four companions that cannot be written: two name tables the server must not write, one names
  // no table, and the last one changes a row that does not exist.
  const Delta companions[] = {LogRow("x", "QZ_SESION"), LogRow("x", "NO_EXISTE"), LogRow("x", ""),
                              missing};
  for (const Delta& companion : companions) {
    SCOPED_TRACE(companion.mainTable);
    Delta d = CompanyDelta();
    d.records.push_back(Rename(2, "Cambiada"));
    d.companions.push_back(companion);
    // A failed companion is thrown as an Error instead of coming back in the list of refused
    // records, since it belongs to no record of the delta.
    EXPECT_THROW(client->ApplyUpdates("DtsPTemporal", kCompanies, d, -1), Error);
  }
  // Checked once after the four attempts: a rename kept by any of them would still show here.
  EXPECT_EQ(Rows(*client, "SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2")[0][0].AsString(),
            "Pacífico Logística");
  EXPECT_EQ(Rows(*client, "SELECT COUNT(*) FROM GN_LOGBO")[0][0].AsInteger(), 0);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(CompanionTest));

}  // namespace
}  // namespace quorix::testing
