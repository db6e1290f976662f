// Saved graphs in GN_DGRAF on the real application server: saved under the next number, found,
// renamed, deleted, each program keeping its own; and their points read from a dataset.

#include <gtest/gtest.h>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/graph/graph_points.h"
#include "framework/graph/graph_store.h"
#include "framework/master/tool_lists.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Gives each test a logged-in connection whose transport comes from the base fixture's Connect.
class QZ_SUITE(GraphStoreTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it connects.
    if (IsSkipped()) return;
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1), 0);
  }
  void TearDown() override {
    // The client side closes first, before the base fixture takes down what it set up.
    connection_.Close();
    ServerTest::TearDown();
  }
  SDCOMConnection connection_{"DCOMCnction"};
};

TEST_P(QZ_SUITE(GraphStoreTest), GraphsAreSavedFoundRenamedAndDeletedPerProgram) {
  GraphStore store(connection_);
  const std::string doc = WriteGraphDefinition({"Metas", "NOM_VARI", {"MET_SATI"}, 1});
  // Numbers run per program: two graphs of frmIgVaria get 1 and 2, and the first of frmBiEmple
  // gets 1 again.
  EXPECT_EQ(store.Save("frmIgVaria", "ANA", "Metas", doc), 1);
  EXPECT_EQ(store.Save("frmIgVaria", "ANA", "Otra", doc), 2);
  EXPECT_EQ(store.Save("frmBiEmple", "ANA", "Planta", doc), 1);
  EXPECT_EQ(ReadToolLists(connection_, "frmIgVaria").graphs,
            (std::vector<std::string>{"&1 Metas", "&2 Otra"}));
  ASSERT_TRUE(store.Find("frmIgVaria", 2).has_value());
  EXPECT_EQ(ReadGraphDefinition(store.Find("frmIgVaria", 2)->definition).labelField, "NOM_VARI");
  EXPECT_FALSE(store.Find("frmIgVaria", 3).has_value());

  EXPECT_TRUE(store.Update("frmIgVaria", 2, "ANA", "Renombrada", doc));
  EXPECT_FALSE(store.Update("frmIgVaria", 9, "ANA", "Nada", doc));
  // Reads the row with its own statement rather than through the store, because SavedGraph does
  // not carry the audit columns.
  const auto stamped =
      Rows(connection_.AppServer(), "SELECT NOM_DGRA, ACT_ESTA, ACT_USUA FROM GN_DGRAF WHERE "
                                    "FOR_DGRA = 'frmIgVaria' AND RMT_DGRA = 2");
  EXPECT_EQ(stamped.at(0).at(0).AsString(), "Renombrada");
  EXPECT_EQ(stamped.at(0).at(1).AsString(), "M");
  EXPECT_EQ(stamped.at(0).at(2).AsString(), "ANA");

  // Number 7 has no row, so the count is 1. frmBiEmple also has a graph 1, which the last check
  // expects to survive.
  EXPECT_EQ(store.Delete("frmIgVaria", {1, 7}), 1);
  ASSERT_EQ(store.Read("frmIgVaria").size(), 1u);
  EXPECT_EQ(store.Read("frmIgVaria")[0].number, 2);
  EXPECT_EQ(store.Read("frmBiEmple").size(), 1u);
}

// With one value column a point is named by its label alone; with several, the column's display
// label is added, as in "Ventas - Meta". The NULL of Costos counts as 0.
TEST_P(QZ_SUITE(GraphStoreTest), PointsComeFromEveryRowAndValueColumn) {
  Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_MINI, MET_SATI) VALUES "
       "(1, 'A', 'Ventas', 10, 20), (1, 'B', 'Costos', NULL, 5)");
  SClientDataSet rows("QryIgVaria");
  rows.SetRemoteServer(&connection_);
  rows.ProviderName = "DtsPTemporal";
  rows.SetCommandText("SELECT * FROM IG_VARIA WHERE COD_EMPR = 1");
  rows.SetSortOrder({{"COD_VARI"}});
  rows.Open();
  rows.FieldByName("MET_SATI").SetDisplayLabel("Meta");
  EXPECT_EQ(GraphPoints(rows, {"", "NOM_VARI", {"MET_MINI"}, 1}),
            (std::vector<GraphPoint>{{"Ventas", 10}, {"Costos", 0}}));
  EXPECT_EQ(GraphPoints(rows, {"", "NOM_VARI", {"MET_MINI", "MET_SATI"}, 3}),
            (std::vector<GraphPoint>{{"Ventas - MET_MINI", 10},
                                     {"Ventas - Meta", 20},
                                     {"Costos - MET_MINI", 0},
                                     {"Costos - Meta", 5}}));
  // A column the dataset lacks and a text column used as values are both refused.
  EXPECT_THROW(GraphPoints(rows, {"", "NOM_VARI", {"NO_HAY"}, 1}), GraphDefinitionError);
  EXPECT_THROW(GraphPoints(rows, {"", "NOM_VARI", {"NOM_VARI"}, 1}), GraphDefinitionError);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(GraphStoreTest));

}  // namespace
}  // namespace quorix::testing
