// The audit stamp of a saved row and the scope that drops pending changes on a failure.
#include "data/audit_stamp.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "data/cancel_on_failure.h"
#include "data/client_dataset.h"
#include "data/field.h"

namespace quorix {
namespace {

// An in-memory dataset with one stored row, last changed by LUIS, so a user the stamp leaves alone
// can be told from one it writes.
class AuditStampTest : public ::testing::Test {
 protected:
  AuditStampTest() {
    DataPacket p;
    p.fields = {{"ACT_USUA", FieldType::String, 8, false, false},
                {"ACT_HORA", FieldType::DateTime, 0, false, false},
                {"ACT_ESTA", FieldType::String, 1, false, false},
                {"NOM_DREP", FieldType::String, 50, false, false}};
    p.rows = {{"LUIS", TDateTime(45000.5), "A", "Ventas"}};
    ds.SetData(p);
  }
  TClientDataSet ds;
};

struct StampCase {
  bool append;
  const char* user;  // nullptr: the stored user stays
  const char* state;
  const char* storedUser;
};

TEST_F(AuditStampTest, WritesUserTimeAndStateOfTheRowBeingChanged) {
  const StampCase cases[] = {
      {true, "ANA", "A", "ANA"},
      {false, "ANA", "M", "ANA"},
      {false, nullptr, "M", "LUIS"},
  };
  for (const StampCase& c : cases) {
    // Each case must start from the stored row. Without this the third case would find ANA, left
    // by the second, instead of LUIS.
    ds.CancelUpdates();
    ds.First();
    c.append ? ds.Append() : ds.Edit();
    const std::string user = c.user ? c.user : "";
    // A null user pointer leaves ACT_USUA as it was, while the time and the state are still
    // written; the third case checks this.
    StampAudit(ds, c.user ? &user : nullptr, TDateTime(46000.25), c.state);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("ACT_USUA").AsString(), c.storedUser) << c.state;
    EXPECT_EQ(ds.FieldByName("ACT_HORA").AsDateTime().Value(), 46000.25) << c.state;
    EXPECT_EQ(ds.FieldByName("ACT_ESTA").AsString(), c.state);
  }
}

TEST_F(AuditStampTest, AFailureDropsThePendingChangesAndSuccessKeepsThem) {
  // The exception is thrown after Post, so the appended row is already a pending change when
  // unwinding destroys the guard.
  EXPECT_THROW(
      {
        CancelOnFailure guard(ds);
        ds.Append();
        ds.FieldByName("NOM_DREP").SetAsString("Nuevo");
        ds.Post();
        throw std::runtime_error("the server refused it");
      },
      std::runtime_error);
  EXPECT_EQ(ds.ChangeCount(), 0);
  // Only the row loaded by the fixture is left.
  EXPECT_EQ(ds.RecordCount(), 1);
  {
    // Here the scope ends normally, and the guard must leave the posted row pending.
    CancelOnFailure guard(ds);
    ds.Append();
    ds.FieldByName("NOM_DREP").SetAsString("Nuevo");
    ds.Post();
  }
  EXPECT_EQ(ds.ChangeCount(), 1);
}

}  // namespace
}  // namespace quorix
