// The datasets of the spreadsheet export on the real application server: a detail dataset under
// the main statement's condition and order, and a form's own export statement.

#include <gtest/gtest.h>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/ancestor/dataset_to_export.h"
#include "framework/export/export_datasets.h"
#include "platform/error.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Runs the spreadsheet export against a real application server with rows inserted for each test.
// SetUp logs in and opens main_ as the dataset the user sees. The tests then open detail_ through
// OpenDetailForExport, or export_ through OpenExportStatement, and compare the rows, the field
// settings and the error texts. The three datasets share one connection, so the connection opens
// before they are used and closes after them. Employee 40 sits under COD_EMPR 2, so it turns up in
// a result as soon as the main condition is lost.
class QZ_SUITE(ExportDatasetsTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it touches the database.
    if (IsSkipped()) return;
    Exec(
        "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES "
        "(1, 10, 'Ana', 'Núñez'), (1, 20, 'Luis', 'Pérez'), (1, 30, 'Eva', 'Gil'), (2, 40, 'Otro', 'X')");
    // The values differ by row on purpose: employee 20 has IND_ACTI 'R' for the detail filter, and
    // COD_NIV7 (7, 8, 9) and RMT_NIVE (77, 78, 79) tell which row a callback saw.
    Exec(
        "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_NIV1, COD_NIV2, COD_NIV3,"
        " COD_NIV4, COD_NIV5, COD_NIV6, COD_NIV7, RMT_NIVE, SAL_BASI) VALUES "
        "(1, 10, 1, 'A', 1, 2, 3, 4, 5, 6, 7, 77, 1000), (1, 20, 1, 'R', 1, 2, 3, 4, 5, 6, 8, 78, 2000),"
        " (1, 30, 1, 'A', 1, 2, 3, 4, 5, 6, 9, 79, 3000), (2, 40, 1, 'A', 1, 1, 1, 1, 1, 1, 1, 1, 1)");
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    // A failed ASSERT ends SetUp and keeps the test body from running, but TearDown still runs, so
    // it must cope with datasets that were never opened.
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, nullptr, &error), 0) << error;
    for (SClientDataSet* ds : {&main_, &detail_, &export_}) {
      ds->SetRemoteServer(&connection_);
      ds->ProviderName = "DtsPTemporal";
      ds->AutoApply = false;
    }
    main_.SetCommandText(
        "SELECT * FROM BI_EMPLE WHERE COD_EMPR = :COD_EMPR ORDER BY COD_EMPL DESC");
    main_.Params().ParamByName("COD_EMPR").SetAsSmallInt(1);
    main_.Open();
  }
  void TearDown() override {
    // The datasets go first because they work through connection_, and the base fixture goes last.
    for (SClientDataSet* ds : {&main_, &detail_, &export_}) ds->Close();
    connection_.Close();
    ServerTest::TearDown();
  }
  // Reads by row index instead of moving the cursor, so the order of the codes is the order of the
  // rows in the dataset.
  static std::vector<int> Codes(TDataSet& ds) {
    std::vector<int> codes;
    for (int row = 0; row < ds.RowCount(); ++row)
      codes.push_back(ds.RowValue(row, ds.FieldByName("COD_EMPL")).AsInteger());
    return codes;
  }

  SDCOMConnection connection_;
  // Declared after connection_, so they are destroyed before the connection they point to.
  SClientDataSet main_{"QryMain"}, detail_{"QryContratos"}, export_{"CdsTmpExpExcel"};
};

TEST_P(QZ_SUITE(ExportDatasetsTest), ADetailTakesTheMainConditionOrderAndParams) {
  TQDatasetToExportList list;
  detail_.SetCommandText("SELECT COD_EMPL, IND_ACTI FROM NM_CONTR WHERE IND_ACTI = 'A'");
  int calls = 0;
  // The item remembers the statement the dataset has at this moment, and the handler runs when the
  // detail is opened.
  list.Add(&detail_, "Contratos", [&](TQDatasetToExportItem& sender) {
    EXPECT_EQ(sender.DataSet(), &detail_);
    ++calls;
  });
  detail_.SetCommandText(
      "SELECT * FROM NM_CONTR");  // changed since: the export starts again from the initial one
  TClientDataSet& opened = OpenDetailForExport(list.Items(0), main_);
  EXPECT_EQ(&opened, &detail_);
  EXPECT_EQ(calls, 1);
  // The detail already has a WHERE, so the main one is joined as AND. The blank before the line
  // break belongs to the main condition, which runs up to its ORDER BY.
  EXPECT_EQ(
      detail_.CommandText(),
      "SELECT COD_EMPL, IND_ACTI FROM NM_CONTR WHERE IND_ACTI = 'A'\nAND COD_EMPR = :COD_EMPR \n"
      "ORDER BY COD_EMPL DESC");
  // Employee 20 falls to IND_ACTI = 'A' and 40 to COD_EMPR = 1, which also shows that the
  // parameter value came over from main_. The main order is descending, hence 30 before 10.
  EXPECT_EQ(Codes(detail_), (std::vector<int>{30, 10}));

  // An item without a dataset is refused before anything is opened.
  TQDatasetToExportItem empty;
  try {
    OpenDetailForExport(empty, main_);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Debe establecer un dataset de detalle válido para exportar.");
  }
}

TEST_P(QZ_SUITE(ExportDatasetsTest), AnExportStatementReadsTheRowsOfTheMainDatasetWithItsLabels) {
  // SetUp left main_ open on BI_EMPLE; this test needs the level columns of NM_CONTR.
  main_.Close();
  main_.SetCommandText("SELECT * FROM NM_CONTR WHERE COD_EMPR = :COD_EMPR ORDER BY COD_EMPL");
  main_.Params().ParamByName("COD_EMPR").SetAsSmallInt(1);
  main_.Open();
  // Label and format are set on the main fields only, so finding them on export_ below proves they
  // were carried over.
  main_.FieldByName("SAL_BASI").SetDisplayLabel("Salario");
  main_.FieldByName("SAL_BASI").DisplayFormat = "#,##0.00";
  std::vector<int> levels;
  OpenExportStatement(
      export_, main_,
      "SELECT COD_EMPL, SAL_BASI, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4,"
      " COD_NIV5, COD_NIV6, COD_NIV7, RMT_NIVE FROM NM_CONTR",
      [&](TDataSet& ds) {
        levels.push_back(ds.FieldByName("RMT_NIVE").AsInteger());
        // DtfNmbNiv7 is not in the statement: the export adds it because COD_NIV7 is, and this
        // callback fills it for each row.
        ds.FieldByName("DtfNmbNiv7").SetAsString("Nivel " + ds.FieldByName("COD_NIV7").AsString());
      });
  EXPECT_EQ(Codes(export_), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(levels, (std::vector<int>{77, 78, 79}));
  // Row index 2 is employee 30, whose COD_NIV7 is 9.
  EXPECT_EQ(export_.RowValue(2, export_.FieldByName("DtfNmbNiv7")), Variant("Nivel 9"));
  EXPECT_EQ(export_.FieldByName("DtfCodNiveles").DisplayLabel(), "Códigos de Nivel");
  EXPECT_EQ(export_.FieldByName("SAL_BASI").DisplayLabel(), "Salario");
  EXPECT_EQ(export_.FieldByName("SAL_BASI").DisplayFormat, "#,##0.00");
}

TEST_P(QZ_SUITE(ExportDatasetsTest), AnExportStatementRefusesWhatItCannotExport) {
  // A column the main dataset lacks.
  try {
    // OTRO exists only as an alias in the export statement, so main_ has no field to match it.
    OpenExportStatement(export_, main_, "SELECT COD_EMPL, NOM_EMPL, 1 AS OTRO FROM BI_EMPLE",
                        nullptr);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(
        e.what(),
        "Error al Exportar a Excel: La estructura de Dataset de exportación no es igual al "
        "Dataset principal. Valide por favor.");
  }
  // No rows.
  main_.Close();
  // No inserted row has COD_EMPR 3, so main_ opens empty while both exported columns still match
  // it.
  main_.Params().ParamByName("COD_EMPR").SetAsSmallInt(3);
  main_.Open();
  try {
    OpenExportStatement(export_, main_, "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE", nullptr);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "Error al Exportar a Excel: No se han encontrado registros para exportar.");
  }
  // Level codes without the tree module.
  main_.Close();
  // NM_CONTR has the level columns and COD_EMPR 1 has rows, so the structure and row checks pass
  // and the null callback is what fails.
  main_.SetCommandText("SELECT * FROM NM_CONTR WHERE COD_EMPR = :COD_EMPR");
  main_.Params().ParamByName("COD_EMPR").SetAsSmallInt(1);
  main_.Open();
  try {
    OpenExportStatement(export_, main_,
                        "SELECT COD_EMPL, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, COD_NIV5,"
                        " COD_NIV6, COD_NIV7 FROM NM_CONTR",
                        nullptr);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(
        e.what(),
        "Error al Exportar a Excel: El DataModule del Árbol de Nómina no ha sido asignado. "
        "Valide por favor.");
  }
}

TEST_P(QZ_SUITE(ExportDatasetsTest), OnlyAnOpenDatasetWithRecordsIsExported) {
  EXPECT_NO_THROW(CheckExportDataSet(&main_));
  // detail_ is never opened by the fixture, so it stands for a dataset without records.
  const std::pair<TDataSet*, const char*> cases[] = {
      {nullptr, "Debe establecer un dataset válido para exportar."},
      {&detail_, "No ha seleccionado registros para Exportar."},
  };
  for (const auto& [ds, message] : cases) {
    try {
      CheckExportDataSet(ds);
      FAIL() << message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(ExportDatasetsTest));

}  // namespace
}  // namespace quorix::testing
