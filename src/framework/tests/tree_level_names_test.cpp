// The organisational tree module on the real application server: the level names and codes of
// an export dataset's records from their company's tree.

#include <gtest/gtest.h>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/export/tree_level_names.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

class QZ_SUITE(TreeLevelNamesTest) : public ServerTest {};

TEST_P(QZ_SUITE(TreeLevelNamesTest), AnExportsLevelFieldsNameTheNodeAndItsAncestors) {
  // Company 1: Gerencia (1) > Ventas (2) > Norte (3, on level 4: level 3 is skipped); company 2
  // has a node 3 of its own. Node 9 is its own grandparent.
  Exec("INSERT INTO NM_NIVEL (COD_EMPR, RMT_NIVE, NIV_NIVE, COD_NIVE, NOM_NIVE, RMT_PADR) VALUES "
       "(1, 1, 1, 10, 'Gerencia', NULL), (1, 2, 2, 20, 'Ventas', 1), (1, 3, 4, 41, 'Norte', 2),"
       " (2, 3, 1, 99, 'Otra empresa', NULL), (1, 9, 2, 5, 'Bucle', 8), (1, 8, 1, 6, 'Raíz', 9)");
  Exec("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL) VALUES (1, 10), (1, 20), (1, 30), (1, 40)");
  // Four cases for RMT_NIVE: employee 10 points at node 3, 20 has no node, 30 enters the loop at
  // node 9, and 40 names node 77, which has no row in NM_NIVEL.
  Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4,"
       " COD_NIV5, COD_NIV6, COD_NIV7, RMT_NIVE) VALUES (1, 10, 1, 10, 20, 0, 41, 0, 0, 0, 3),"
       " (1, 20, 1, 0, 0, 0, 0, 0, 0, 0, NULL), (1, 30, 1, 0, 0, 0, 0, 0, 0, 0, 9),"
       " (1, 40, 1, 0, 0, 0, 0, 0, 0, 0, 77)");
  SDCOMConnection connection;
  connection.SetTransport([this](const SDCOMConnection&) { return Connect(); });
  connection.Open();
  std::string error;
  ASSERT_EQ(Login(connection.AppServer(), "ANA", "clave-ana-1", 1, nullptr, &error), 0) << error;
  SClientDataSet main("QryNmContr"), exportRows("CdsTmpExpExcel");
  for (SClientDataSet* ds : {&main, &exportRows}) {
    ds->SetRemoteServer(&connection);
    ds->ProviderName = "DtsPTemporal";
    ds->AutoApply = false;
  }
  // The expectations below address rows by index, so rows 0 to 3 must be employees 10, 20, 30 and
  // 40; this ORDER BY is the only ordering the test states.
  main.SetCommandText("SELECT * FROM NM_CONTR WHERE COD_EMPR = :COD_EMPR ORDER BY COD_EMPL");
  main.Params().ParamByName("COD_EMPR").SetAsSmallInt(1);
  main.Open();
  // The callback answers company 1, which decides between the two nodes numbered 3: Norte here,
  // 'Otra empresa' in company 2.
  OpenExportStatement(exportRows, main,
                      "SELECT COD_EMPL, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, COD_NIV5,"
                      " COD_NIV6, COD_NIV7, RMT_NIVE FROM NM_CONTR",
                      TreeLevelNamesEvent(connection, [] { return 1; }));

  auto levels = [&](int row) {
    std::string out;
    for (const char* name : {"DtfNmbNiv1", "DtfNmbNiv2", "DtfNmbNiv3", "DtfNmbNiv4", "DtfNmbNiv5",
                             "DtfNmbNiv6", "DtfNmbNiv7", "DtfCodNiveles"}) {
      const Variant v = exportRows.RowValue(row, exportRows.FieldByName(name));
      out += (v.IsEmptyOrNull() ? std::string("-") : v.AsString()) + "|";
    }
    return out;
  };
  ASSERT_EQ(exportRows.RowCount(), 4);
  // Node 3 gives Norte on level 4, its parent 2 gives Ventas on level 2, and node 1 gives Gerencia
  // on level 1. Level 3 stays empty and the codes join from the top without a gap: 10.20.41.
  EXPECT_EQ(levels(0), "Gerencia|Ventas|-|Norte|-|-|-|10.20.41|");
  EXPECT_EQ(levels(1), "-|-|-|-|-|-|-|-|");
  // Node 9 (level 2, code 5) has parent 8 (level 1, code 6), whose parent is 9 again. The walk
  // must end there, with both nodes named once.
  EXPECT_EQ(levels(2), "Raíz|Bucle|-|-|-|-|-|6.5|");
  // A node number without a row gives the same empty fields as no node at all.
  EXPECT_EQ(levels(3), "-|-|-|-|-|-|-|-|");
  main.Close();
  exportRows.Close();
  connection.Close();
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(TreeLevelNamesTest));

}  // namespace
}  // namespace quorix::testing
