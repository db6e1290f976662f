/*
 * Exercises the client dataset's change log against a server held in memory. The fixture opens a
 * table of three companies through a real connection object, and the tests edit it, inspect the
 * delta, apply it and compare the server's rows with what the dataset still holds as pending. The
 * refuse hook makes the server reject chosen records, which shows how the error limit decides
 * between rollback and partial success. The last test works without a provider.
 */
#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "platform/error.h"
#include "testing/app_server_fixture.h"

namespace quorix {
namespace {

using testing::MemoryAppServer;

class ClientDataSetTest : public ::testing::Test {
 protected:
  ClientDataSetTest() {
    server.providers["DtsPEmpresas"] = testing::CompanyTable();
    connection.SetTransport(testing::TransportTo(server));
    ds.SetRemoteServer(&connection);
    ds.ProviderName = "DtsPEmpresas";
    ds.SetCommandText("SELECT * FROM GN_EMPRE");
    ds.Open();
  }
  // Declared first and so destroyed last: the server outlives the connection and the dataset that
  // use it.
  MemoryAppServer server;
  SDCOMConnection connection{"DCOMCnction"};
  TClientDataSet ds{"CdsEmpresas"};
};

TEST_F(ClientDataSetTest, OpensWithTheServersDefinitionsAndKey) {
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(ds.RecordCount(), 3);
  ASSERT_NE(ds.IndexDefs().PrimaryIndex(), nullptr);
  EXPECT_EQ(ds.IndexDefs().PrimaryIndex()->Fields, "COD_EMPR");
  EXPECT_TRUE(ds.IndexDefs()[0].Has(IndexOption::Primary));
  EXPECT_EQ(ds.FieldByName("NOM_EMPR").Size(), 60);
  EXPECT_EQ(ds.FieldByName("FEC_CREA").DataType(), FieldType::Date);
}

TEST_F(ClientDataSetTest, DeltaCarriesOnlyChangedFieldsOfAModifiedRecord) {
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("Acme Ltda");
  // Clearing a field is a change in its own right, and the delta must keep it apart from a field
  // that was not touched.
  ds.FieldByName("VAL_CAPI").Clear();
  ds.Post();
  EXPECT_EQ(ds.GetUpdateStatus(), UpdateStatus::Modified);
  EXPECT_EQ(ds.FieldByName("NOM_EMPR").OldValue(), Variant("Acme"));
  ds.Append();
  ds.FieldByName("COD_EMPR").SetAsInteger(7);
  ds.Post();
  ds.First();
  // Moves to the second company, whose code 2 is expected in the deletion record below.
  ds.Next();
  ds.Delete();

  const Delta d = ds.GetDelta();
  EXPECT_EQ(d.keyFields, std::vector<std::string>{"COD_EMPR"});
  ASSERT_EQ(d.records.size(), 3u);
  EXPECT_EQ(d.records[0].kind, UpdateKind::Modify);
  EXPECT_EQ(d.records[0].oldValues[1], Variant("Acme"));
  // In the new values, Empty means "not changed" and Null means "set to null"; confusing the two
  // would either lose the clearing or wipe untouched columns.
  EXPECT_TRUE(d.records[0].newValues[0].IsEmpty());  // unchanged
  EXPECT_EQ(d.records[0].newValues[1], Variant("Acme Ltda"));
  EXPECT_TRUE(d.records[0].newValues[3].IsNull());  // set to null
  EXPECT_EQ(d.records[1].kind, UpdateKind::Insert);
  EXPECT_EQ(d.records[1].newValues[0], Variant(int16_t(7)));
  EXPECT_EQ(d.records[2].kind, UpdateKind::Delete);
  EXPECT_EQ(d.records[2].oldValues[0], Variant(int16_t(2)));

  // The result is the number of errors. Three rows minus the deleted one plus the inserted one
  // leaves three on the server, with company 7 last.
  EXPECT_EQ(ds.ApplyUpdates(-1), 0);
  EXPECT_EQ(ds.ChangeCount(), 0);
  const auto& rows = server.Provider("DtsPEmpresas").rows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][1], Variant("Acme Ltda"));
  EXPECT_EQ(rows[2][0], Variant(int16_t(7)));
}

// The log compares a record with the values first read, not with its previous state, so an edit
// that restores "Acme" removes the earlier change.
TEST_F(ClientDataSetTest, ChangesThatCancelOutLeaveNothingToSend) {
  ds.Append();
  ds.FieldByName("COD_EMPR").SetAsInteger(8);
  ds.Post();
  ds.Delete();  // inserted, then deleted: the server never hears of it
  ds.First();
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("X");
  ds.Post();
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("Acme");  // back to what was read
  ds.Post();
  ds.Edit();
  ds.Post();  // no change at all
  EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(ClientDataSetTest, TooManyErrorsKeepEveryChange) {
  // Only deletions are refused, so the modification alone would succeed and the outcome depends on
  // the error limit.
  server.refuse = [](const DeltaRecord& r) {
    return r.kind == UpdateKind::Delete ? std::optional<std::string>("in use") : std::nullopt;
  };
  std::vector<std::string> reconciled;
  ds.OnReconcileError = [&](TClientDataSet&, const EReconcileError& e, UpdateKind kind,
                            ReconcileAction& action) {
    reconciled.push_back(std::string(UpdateKindText(kind)) + ": " + e.what());
    action = ReconcileAction::Skip;
  };
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("Uno");
  ds.Post();
  ds.Last();
  ds.Delete();
  // A limit of 0 tolerates no error: the single refusal also undoes the modification, and the
  // server still has "Acme".
  EXPECT_EQ(ds.ApplyUpdates(0), 1);
  EXPECT_EQ(reconciled, std::vector<std::string>{"Deleted: in use"});
  EXPECT_EQ(ds.ChangeCount(), 2);  // rolled back on the server: both still pending
  EXPECT_EQ(server.Provider("DtsPEmpresas").rows[0][1], Variant("Acme"));

  EXPECT_EQ(ds.ApplyUpdates(-1), 1);  // no limit: the modification goes through
  // The accepted modification has left the log; only the refused deletion is still pending.
  EXPECT_EQ(ds.ChangeCount(), 1);
  EXPECT_EQ(server.Provider("DtsPEmpresas").rows[0][1], Variant("Uno"));
  ds.CancelUpdates();
  EXPECT_EQ(ds.RecordCount(), 3);  // the refused deletion is undone
  EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(ClientDataSetTest, CloseDropsTheRowsAndReopenReadsTheServer) {
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 0);
  EXPECT_EQ(ds.RecordCount(), 0);
  server.Provider("DtsPEmpresas").rows.pop_back();
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 2);
  // Standing on the second record shows that Refresh keeps the position while it fetches the name
  // changed on the server.
  ds.SetRecNo(2);
  server.Provider("DtsPEmpresas").rows[1][1] = "Nuevo nombre";
  ds.Refresh();
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(ds.FieldByName("NOM_EMPR").AsString(), "Nuevo nombre");
}

TEST(ClientDataSetInMemory, CreateDataSetAndMissingProvider) {
  TClientDataSet ds;
  // With neither a provider nor field definitions there is nothing to open.
  EXPECT_THROW(ds.Open(), DatabaseError);
  ds.SetFieldDefs({{"A", FieldType::Integer}, {"B", FieldType::String, 10}});
  ds.CreateDataSet();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof() && ds.Bof());
  ds.Edit();  // on an empty dataset: appends
  EXPECT_EQ(ds.State(), DataSetState::Insert);
  // The text is converted to the field's integer type on assignment, so "12" is stored as the
  // number 12 and "doce" fails right here, before Post.
  ds.FieldByName("A").SetValue("12");
  EXPECT_EQ(ds.FieldByName("A").Value(), Variant(12));
  EXPECT_THROW(ds.FieldByName("A").SetValue("doce"), VariantError);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.ChangeCount(), 1);
  try {
    ds.ApplyUpdates(-1);
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "Faltan el proveedor de datos o el paquete de datos");
  }
  // Accepts the pending insertion locally without sending it, which empties the log.
  ds.MergeChangeLog();
  EXPECT_EQ(ds.ChangeCount(), 0);
}

}  // namespace
}  // namespace quorix
