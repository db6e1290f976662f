/*
 * Drives a client dataset against an application server held in memory, from setting the statement
 * through opening, editing and posting to what the server receives. The fixture joins dataset,
 * connection, transport and server, so a test can check both ends: the state and change count of
 * the dataset, and the commands, parameters and deltas the server recorded. A refusal comes from
 * the server.refuse function, and a scripted prompt then gives the answer a user would give. With
 * AutoApply on, which is how the fixture leaves it, Post and Delete already send the change; a
 * test that wants it to stay pending switches that off first.
 */
#include <gtest/gtest.h>

#include "data/gn_libre.h"
#include "data/s_client_dataset.h"
#include "platform/error.h"
#include "testing/app_server_fixture.h"

namespace quorix {
namespace {

using testing::MemoryAppServer;

// Takes the place of the error dialog: it notes what it was asked to show and returns an answer
// chosen beforehand, so no test waits for a user.
class ScriptedPrompt : public IReconcilePrompt {
 public:
  // Read at the moment of the call, so a test may set it at any point before the Post that is
  // going to be refused.
  ReconcileAction answer = ReconcileAction::Skip;
  // Keeps copies, so the details can still be checked after Post has returned. Its size also tells
  // how often the dialog was asked for.
  std::vector<ReconcileErrorInfo> shown;
  ReconcileAction ShowUpdateError(const ReconcileErrorInfo& info) override {
    shown.push_back(info);
    return answer;
  }
};

// Members are destroyed in reverse order of declaration: the dataset goes before the connection it
// points to, and the connection before the server it sends to. Keep that order when adding
// members.
class SClientDataSetTest : public ::testing::Test {
 protected:
  SClientDataSetTest() {
    // The key has to match ProviderName below, since the server finds the table by it. The failure
    // test erases this very key to have a request refused.
    server.providers["DtsPEmpresas"] = testing::CompanyTable();
    connection.SetTransport(testing::TransportTo(server));
    ds.SetRemoteServer(&connection);
    ds.ProviderName = "DtsPEmpresas";
    ds.ReconcilePrompt = &prompt;
  }
  MemoryAppServer server;
  SDCOMConnection connection{"DCOMCnction"};
  SClientDataSet ds{"QryInsHisto"};
  ScriptedPrompt prompt;
};

// Each change to the SQL lines rebuilds the statement, joined with a line feed, and the parameter
// list: no parameter after the first line, one once :COD_EMPR appears in the second.
TEST_F(SClientDataSetTest, AddingLinesRewritesCommandTextAndParams) {
  ds.SQL().Clear();
  ds.SQL().Add("SELECT * FROM GN_EMPRE");
  EXPECT_EQ(ds.CommandText(), "SELECT * FROM GN_EMPRE");
  EXPECT_EQ(ds.Params().Count(), 0);
  ds.SQL().Add("WHERE COD_EMPR = :COD_EMPR");
  EXPECT_EQ(ds.CommandText(), "SELECT * FROM GN_EMPRE\nWHERE COD_EMPR = :COD_EMPR");
  ASSERT_EQ(ds.Params().Count(), 1);
  // The server must see the parameter as it was set: an int16_t 2 typed SmallInt, not widened to
  // Integer on the way.
  ds.Params().ParamByName("COD_EMPR").SetAsSmallInt(2);
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName("NOM_EMPR").AsString(), "Bolívar");
  EXPECT_EQ(server.openedCommands.back(), ds.CommandText());
  ASSERT_EQ(server.openedParams.back().size(), 1u);
  EXPECT_EQ(server.openedParams.back()[0].value, Variant(int16_t(2)));
  EXPECT_EQ(server.openedParams.back()[0].dataType, FieldType::SmallInt);
  // Emptying the lines of an open dataset also closes it, because its rows belong to a statement
  // that is gone.
  ds.SQL().Clear();
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.CommandText(), "");
  EXPECT_EQ(ds.Params().Count(), 0);
}

// The opposite direction: the statement is split at line feeds into the SQL lines, so the second
// text gives two. CODEMPR occurs in both statements, and its value 7 carries over to the new
// parameter list.
TEST_F(SClientDataSetTest, CommandTextIsCopiedIntoSqlAndKeepsParamValues) {
  ds.SetCommandText("SELECT * FROM T WHERE COD_EMPR = :CODEMPR");
  EXPECT_EQ(ds.SQL().Count(), 1);
  EXPECT_EQ(ds.SQL()[0], "SELECT * FROM T WHERE COD_EMPR = :CODEMPR");
  ds.Params().ParamByName("CODEMPR").SetAsInteger(7);
  ds.SetCommandText("SELECT NOM_EMPR FROM T\nWHERE COD_EMPR = :CODEMPR");
  EXPECT_EQ(ds.SQL().Count(), 2);
  EXPECT_EQ(ds.Params().ParamByName("CODEMPR").AsInteger(), 7);
}

// Assigning equal lines leaves the rows open; only a real difference, here the added WHERE line,
// closes the dataset.
TEST_F(SClientDataSetTest, SameSqlTwiceDoesNotCloseTheDataset) {
  ds.SetSQL({"SELECT * FROM GN_EMPRE"});
  ds.Open();
  ds.SetSQL({"SELECT * FROM GN_EMPRE"});
  EXPECT_TRUE(ds.Active());
  ds.SetSQL({"SELECT * FROM GN_EMPRE", "WHERE 1 = 0"});
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.CommandText(), "SELECT * FROM GN_EMPRE\nWHERE 1 = 0");
  ds.Open();
  ds.SetCommandText(ds.CommandText());  // the statement setter always closes
  EXPECT_FALSE(ds.Active());
}

TEST_F(SClientDataSetTest, LoadedCopiesAStoredCommandTextIntoSql) {
  // The qualified call runs the setter of the base class, which knows nothing of the SQL lines.
  // They stay empty until Loaded copies the text over.
  ds.TClientDataSet::SetCommandText("SELECT * FROM IG_VARIA");
  EXPECT_EQ(ds.SQL().Count(), 0);
  ds.Loaded();
  EXPECT_EQ(ds.SQL().Text(), "SELECT * FROM IG_VARIA");
}

// The three setters accept a value, yet the getters go on returning 0 and empty text. AutoApply is
// true without being set, and the tests that post directly depend on it.
TEST_F(SClientDataSetTest, StoredPropertiesWithoutEffect) {
  ds.SetCompany(5);
  ds.SetCriteria("x");
  ds.SetSortCriteria("y");
  EXPECT_EQ(ds.Company(), 0);
  EXPECT_EQ(ds.Criteria(), "");
  EXPECT_EQ(ds.SortCriteria(), "");
  EXPECT_TRUE(ds.AutoApply);
}

// Post only records the change locally here; the server has no delta until ApplyUpdates is called.
// Its result 0 means no errors, and row 0, column 1 on the server then holds the new name.
TEST_F(SClientDataSetTest, PostWithoutAutoApplyStaysPending) {
  ds.AutoApply = false;
  ds.Open();
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("Acme S.A.");
  ds.Post();
  EXPECT_EQ(ds.ChangeCount(), 1);
  EXPECT_TRUE(server.appliedDeltas.empty());
  EXPECT_EQ(ds.ApplyUpdates(-1), 0);
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(server.Provider("DtsPEmpresas").rows[0][1], Variant("Acme S.A."));
}

TEST_F(SClientDataSetTest, PostAndDeleteAreSentAtOnce) {
  ds.Open();
  ds.Append();
  ds.FieldByName("COD_EMPR").SetAsInteger(9);
  ds.FieldByName("NOM_EMPR").SetAsString("Nueva");
  ds.Post();
  EXPECT_EQ(ds.ChangeCount(), 0);
  ASSERT_EQ(server.appliedDeltas.size(), 1u);
  EXPECT_EQ(server.appliedDeltas[0].records[0].kind, UpdateKind::Insert);
  // Three companies at the start plus the inserted one; the delete below brings the count back to
  // three.
  EXPECT_EQ(server.Provider("DtsPEmpresas").rows.size(), 4u);

  ASSERT_TRUE(ds.Locate("COD_EMPR", 1));
  // The handler looks at the server while AfterDelete runs. Delta 1 was the insert, so a count of
  // 2 at that moment proves the delete had been sent before the event fired.
  bool sentBeforeAfterDelete = false;
  ds.AfterDelete = [&](TDataSet&) { sentBeforeAfterDelete = server.appliedDeltas.size() == 2; };
  ds.Delete();
  EXPECT_TRUE(sentBeforeAfterDelete);
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(server.Provider("DtsPEmpresas").rows.size(), 3u);
}

TEST_F(SClientDataSetTest, AutoApplyFailureNamesTheDataset) {
  ds.Open();
  // Erased only after Open, which needs the provider itself. From here on the request fails as a
  // whole, unlike a refusal of a single record.
  server.providers.erase("DtsPEmpresas");  // the server refuses the whole request
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("x");
  try {
    ds.Post();
    // FAIL records the failure and returns from the test, so the handler below does not mistake it
    // for the expected error.
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "QryInsHisto: Provider DtsPEmpresas not found");
  }
  EXPECT_EQ(ds.ChangeCount(), 1);  // nothing lost: the change is still pending
  // The post itself had succeeded locally and only the sending failed, so the dataset has left
  // edit mode.
  EXPECT_EQ(ds.State(), DataSetState::Browse);
}

TEST_F(SClientDataSetTest, RefusedRecordShowsTheDialogAndReturnsToEdit) {
  // Returning a text refuses the record with that message; clearing the function makes the server
  // accept again.
  server.refuse = [](const DeltaRecord&) { return std::optional<std::string>("violates FK_EMPR"); };
  ds.Open();
  ASSERT_TRUE(ds.Locate("COD_EMPR", 2));
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("Otro");
  prompt.answer = ReconcileAction::Correct;
  ds.Post();
  ASSERT_EQ(prompt.shown.size(), 1u);
  const ReconcileErrorInfo& info = prompt.shown[0];
  EXPECT_EQ(info.title, "Update Error");
  EXPECT_EQ(info.kind, UpdateKind::Modify);
  EXPECT_EQ(info.message, "violates FK_EMPR");
  // The dialog receives four fields although just NOM_EMPR was edited, with the old and new text
  // side by side.
  ASSERT_EQ(info.fields.size(), 4u);
  EXPECT_EQ(info.fields[1].name, "NOM_EMPR");
  EXPECT_EQ(info.fields[1].modified, "Otro");
  EXPECT_EQ(info.fields[1].original, "Bolívar");
  // Correct puts the user back into the refused record: still company 2, in edit mode, with the
  // change counted as pending.
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  EXPECT_EQ(ds.FieldByName("COD_EMPR").AsInteger(), 2);
  EXPECT_EQ(ds.ChangeCount(), 1);

  // The user corrects the record; now the server accepts it.
  server.refuse = nullptr;
  // No call to Edit is needed, since the refusal left the record in edit mode.
  ds.FieldByName("NOM_EMPR").SetAsString("Corregido");
  ds.Post();
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(server.Provider("DtsPEmpresas").rows[1][1], Variant("Corregido"));
}

// Cancel drops the pending change: the dataset is back in Browse, nothing is left to send and the
// field shows its original value again.
TEST_F(SClientDataSetTest, CancelActionRevertsTheRecord) {
  server.refuse = [](const DeltaRecord&) { return std::optional<std::string>("no"); };
  prompt.answer = ReconcileAction::Cancel;
  ds.Open();
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("Otro");
  ds.Post();
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_EQ(ds.FieldByName("NOM_EMPR").AsString(), "Acme");
}

// With this handler the server message is raised as an exception and no dialog is used. Sent by
// AutoApply, the message gets the dataset name in front.
TEST_F(SClientDataSetTest, QuorixHandlerRaisesTheServerMessage) {
  server.refuse = [](const DeltaRecord&) { return std::optional<std::string>("duplicate key"); };
  ds.OnReconcileError = SClientDataSet::QuorixReconcileError;
  ds.Open();
  try {
    ds.Delete();
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "QryInsHisto: duplicate key");
  }
  EXPECT_EQ(ds.ChangeCount(), 1);
  // The refused delete is still pending, so ApplyUpdates has something to send. Called directly,
  // it raises the bare message as a DatabaseError, without the dataset name.
  ds.AutoApply = false;
  try {
    ds.ApplyUpdates(-1);
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "duplicate key");
  }
}

// With neither a dialog nor a handler to decide, the refusal reaches the caller of Post as an
// error.
TEST_F(SClientDataSetTest, WithoutADialogARefusalIsAnError) {
  ds.ReconcilePrompt = nullptr;
  server.refuse = [](const DeltaRecord&) { return std::optional<std::string>("refused"); };
  ds.Open();
  ds.Edit();
  ds.FieldByName("NOM_EMPR").SetAsString("x");
  try {
    ds.Post();
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "QryInsHisto: refused");
  }
}

}  // namespace
}  // namespace quorix

namespace quorix {
namespace {

TEST_F(SClientDataSetTest, VerOrdenReplacesTheOrderAndReopens) {
  ds.SetCommandText("SELECT * FROM GN_EMPRE WHERE COD_EMPR <> 0 order by NOM_EMPR");
  ds.Open();
  TDtmGnLibre::VerOrden(ds, "COD_EMPR DESC");
  EXPECT_TRUE(ds.Active());
  // The old clause is found although it is in lower case. The blank that stood before it stays and
  // the new clause brings its own, hence two blanks before ORDER BY.
  EXPECT_EQ(ds.CommandText(), "SELECT * FROM GN_EMPRE WHERE COD_EMPR <> 0  ORDER BY COD_EMPR DESC");
  EXPECT_EQ(server.openedCommands.back(), ds.CommandText());
  // A blank order removes the clause and leaves both of those blanks at the end of the statement.
  // The dataset ends up without any ordering.
  TDtmGnLibre::VerOrden(ds, "  ");
  EXPECT_EQ(ds.CommandText(), "SELECT * FROM GN_EMPRE WHERE COD_EMPR <> 0  ");
  EXPECT_EQ(TDtmGnLibre::SentenciaWhere(ds), "WHERE COD_EMPR <> 0 ");
}

}  // namespace
}  // namespace quorix
