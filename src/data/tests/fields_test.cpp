// Fields made from the definitions: display properties over Close/Open, clearing them and
// making persistent fields of the definitions, display widths.
#include <gtest/gtest.h>

#include "data/client_dataset.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Checks which field settings outlive a Close and which are lost. The packet built here holds one
// row of four columns, and the fixture loads it into a dataset before its tests run. Those tests
// decorate SUE_BASI, close the dataset, perhaps change the statement or clear the fields, then
// load an equal packet and look at the field again. The width tests need no dataset and work on a
// bare field.
DataPacket Contracts() {
  DataPacket p;
  // The two closing flags reach the fields as Required and ReadOnly: NRO_CONT is required and
  // FEC_INGR is read-only.
  p.fields = {{"NRO_CONT", FieldType::Integer, 0, true, false},
              {"NOM_CARG", FieldType::String, 40, false, false},
              {"SUE_BASI", FieldType::Float, 0, false, false},
              {"FEC_INGR", FieldType::DateTime, 0, false, true}};
  p.rows = {{1, "Analista", 2500.5, EncodeDate(2024, 3, 1)}};
  return p;
}

// The label, Visible and ReadOnly get values that a fresh SUE_BASI does not have, so a test can
// tell a kept field from a rebuilt one.
void Decorate(TField& f) {
  f.SetDisplayLabel("Sueldo básico");
  f.Visible = false;
  f.Tag = 1;
  f.ReadOnly = true;
  f.SetDisplayWidth(14);
  f.DisplayFormat = "#,##0.00";
  f.Currency = true;
}

class FieldsTest : public ::testing::Test {
 protected:
  FieldsTest() {
    ds.ProviderName = "DtsPTemporal";
    ds.SetCommandText("SELECT * FROM NM_CONTR");
    ds.SetData(Contracts());
  }
  TClientDataSet ds{"QryContratos"};
};

TEST_F(FieldsTest, DisplayPropertiesSurviveAReopenOfTheSameStatement) {
  TField* before = &ds.FieldByName("SUE_BASI");
  Decorate(*before);
  ds.Close();
  // A closed dataset lists none of these fields, yet the decorated one comes back on the next
  // load.
  EXPECT_EQ(ds.FieldCount(), 0);
  ds.SetData(Contracts());
  TField& f = ds.FieldByName("SUE_BASI");
  EXPECT_EQ(&f, before);  // the same field object, so references held by a grid stay good
  EXPECT_EQ(f.DisplayLabel(), "Sueldo básico");
  EXPECT_FALSE(f.Visible);
  EXPECT_EQ(f.Tag, 1);
  EXPECT_TRUE(f.ReadOnly);
  EXPECT_EQ(f.DisplayWidth(), 14);
  EXPECT_TRUE(f.Currency);
  EXPECT_EQ(f.DisplayText(), "2,500.50");
  EXPECT_EQ(f.Index(), 2);
}

TEST_F(FieldsTest, AnotherStatementStartsWithFreshFields) {
  Decorate(ds.FieldByName("SUE_BASI"));
  ds.Close();
  // Only the statement text differs from the previous test; the packet and column names are the
  // same, so this change alone makes the fields start afresh.
  ds.SetCommandText("SELECT * FROM NM_CONTR WHERE NRO_CONT = 1");
  ds.SetData(Contracts());
  const TField& f = ds.FieldByName("SUE_BASI");
  EXPECT_EQ(f.DisplayLabel(), "SUE_BASI");
  EXPECT_TRUE(f.Visible);
  EXPECT_FALSE(f.ReadOnly);
  EXPECT_TRUE(ds.FieldByName("FEC_INGR").ReadOnly);  // as the definition says
}

TEST_F(FieldsTest, ClearingFieldsForgetsThemAndCreateFieldsMakesThemPersistent) {
  Decorate(ds.FieldByName("SUE_BASI"));
  ds.Close();
  // The statement stays the same here, so it is this call that makes the decoration disappear on
  // the next load.
  ds.ClearFields();
  ds.SetData(Contracts());
  EXPECT_EQ(ds.FieldByName("SUE_BASI").DisplayLabel(), "SUE_BASI");
  EXPECT_FALSE(ds.HasPersistentFields());

  // The export's way: learn the structure, make fields of it, add calculated ones, reopen.
  ds.Close();
  // The definitions learned from the last packet remain after Close, which is why fields can be
  // made while no data is loaded.
  ds.CreateFields();
  EXPECT_TRUE(ds.HasPersistentFields());
  auto level = std::make_unique<TField>("DtfNmbNiv1", FieldType::String, 90, FieldKind::Calculated);
  level->SetDisplayLabel("Nombre Nivel 1");
  level->SetDisplayWidth(90);
  // Ownership moves to the dataset and level is null afterwards, so its label and width are set
  // before this call.
  ds.AddField(std::move(level));
  ds.OnCalcFields = [](TDataSet& d) { d.FieldByName("DtfNmbNiv1").SetAsString("Gerencia"); };
  ds.FieldByName("NOM_CARG").SetDisplayLabel("Cargo");
  ds.SetData(Contracts());
  // Four fields come from the definitions and the fifth is the calculated one.
  EXPECT_EQ(ds.FieldCount(), 5);
  EXPECT_EQ(ds.FieldByName("NOM_CARG").DisplayLabel(), "Cargo");
  EXPECT_EQ(ds.FieldByName("DtfNmbNiv1").AsString(), "Gerencia");
  EXPECT_TRUE(ds.FieldByName("NRO_CONT").Required);
  EXPECT_THROW(ds.CreateFields(), DatabaseError);  // open
  ds.Close();
  EXPECT_THROW(ds.CreateFields(), DatabaseError);  // names taken
  ds.ClearFields();
  ds.ClearFieldDefs();
  EXPECT_TRUE(ds.FieldDefs().empty());
  EXPECT_EQ(ds.FieldCount(), 0);
}

struct WidthCase {
  FieldType type;
  int size;
  int width;
};

class DisplayWidthTest : public ::testing::TestWithParam<WidthCase> {};

// A string is as wide as its size, while the other types have a fixed width. Setting 0 removes an
// explicit width: an Integer goes from 11 to 33 and back to 11.
TEST_P(DisplayWidthTest, DefaultsFollowTheTypeUntilSet) {
  TField f("CAMPO", GetParam().type, GetParam().size);
  EXPECT_EQ(f.DisplayWidth(), GetParam().width);
  f.SetDisplayWidth(33);
  EXPECT_EQ(f.DisplayWidth(), 33);
  f.SetDisplayWidth(0);
  EXPECT_EQ(f.DisplayWidth(), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Types, DisplayWidthTest,
    ::testing::Values(WidthCase{FieldType::String, 8, 8}, WidthCase{FieldType::String, 80, 80},
                      WidthCase{FieldType::SmallInt, 0, 6}, WidthCase{FieldType::Integer, 0, 11},
                      WidthCase{FieldType::Float, 0, 15}, WidthCase{FieldType::Date, 0, 10},
                      WidthCase{FieldType::DateTime, 0, 19}, WidthCase{FieldType::Boolean, 0, 5}));

}  // namespace
}  // namespace quorix
