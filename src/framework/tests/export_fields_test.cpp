// Which fields an export offers by user type and kind of file, and their database columns.

#include <gtest/gtest.h>

#include <memory>

#include "data/client_dataset.h"
#include "framework/export/export_fields.h"

namespace quorix {
namespace {

// COD_EMPL, NOM_EMPL, FOTO (blob), OBS_EMPL (memo), ACT_USUA, act_hora, ACT_ESTA, CAS_CONT
// (hidden), SUE_BASE (hidden), DtfEdad (calculated).
std::unique_ptr<TClientDataSet> Employees() {
  auto ds = std::make_unique<TClientDataSet>("QryEmpleados");
  // act_hora is in lower case to show that audit columns are recognised whatever their case.
  ds->SetFieldDefs({{"COD_EMPL", FieldType::Integer},
                    {"NOM_EMPL", FieldType::String, 60},
                    {"FOTO", FieldType::Blob},
                    {"OBS_EMPL", FieldType::Memo},
                    {"ACT_USUA", FieldType::String, 10},
                    {"act_hora", FieldType::DateTime},
                    {"ACT_ESTA", FieldType::String, 1},
                    {"CAS_CONT", FieldType::String, 1},
                    {"SUE_BASE", FieldType::Float}});
  ds->CreateFields();
  // Added after CreateFields, which builds the fields from the definitions above; a calculated
  // field has no definition there.
  ds->AddField(std::make_unique<TField>("DtfEdad", FieldType::Integer, 0, FieldKind::Calculated));
  // Hidden fields are left out of the spreadsheet and database offers but still go to the text
  // file.
  ds->FieldByName("CAS_CONT").Visible = false;
  ds->FieldByName("SUE_BASE").Visible = false;
  ds->CreateDataSet();
  return ds;
}

// Joins the names in the order given, so a comparison checks the order as well as the choice. No
// fields give an empty string.
std::string Names(const std::vector<const TField*>& fields) {
  std::string names;
  for (const TField* f : fields) names += (names.empty() ? "" : ",") + f->FieldName();
  return names;
}

struct OfferCase {
  const char* userType;
  ExportTarget target;
  const char* expected;
};

class OfferedFieldsTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferedFieldsTest, FollowTheUserTypeAndTheTarget) {
  // The offered fields are pointers into this dataset, so it has to outlive the list.
  auto ds = Employees();
  EXPECT_EQ(Names(OfferedExportFields(*ds, GetParam().userType, GetParam().target)),
            GetParam().expected);
}

// User type A gets the audit columns, C and D do not. FOTO is missing for both targets, and the
// calculated DtfEdad is offered to the spreadsheet but not to the database.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfferedFieldsTest,
    ::testing::Values(
        OfferCase{"C", ExportTarget::Spreadsheet, "COD_EMPL,NOM_EMPL,OBS_EMPL,DtfEdad"},
        OfferCase{"D", ExportTarget::Spreadsheet, "COD_EMPL,NOM_EMPL,OBS_EMPL,DtfEdad"},
        OfferCase{"A", ExportTarget::Spreadsheet,
                  "COD_EMPL,NOM_EMPL,OBS_EMPL,ACT_USUA,act_hora,ACT_ESTA,DtfEdad"},
        OfferCase{"C", ExportTarget::Database, "COD_EMPL,NOM_EMPL,OBS_EMPL"},
        OfferCase{"A", ExportTarget::Database,
                  "COD_EMPL,NOM_EMPL,OBS_EMPL,ACT_USUA,act_hora,ACT_ESTA"}));

// Takes stored fields whether visible or not: CAS_CONT and SUE_BASE appear although hidden, while
// the calculated DtfEdad and the blob FOTO do not. The audit columns again depend on the user
// type.
TEST(TextExportFields, AreTheDataFieldsWithoutAuditColumnsForOthersThanAuditors) {
  auto ds = Employees();
  EXPECT_EQ(Names(TextExportFields(*ds, "C")), "COD_EMPL,NOM_EMPL,OBS_EMPL,CAS_CONT,SUE_BASE");
  EXPECT_EQ(Names(TextExportFields(*ds, "A")),
            "COD_EMPL,NOM_EMPL,OBS_EMPL,ACT_USUA,act_hora,ACT_ESTA,CAS_CONT,SUE_BASE");
}

// The size shows up only in the text for String, as VARCHAR (40); the other cases pass 0.
struct ColumnCase {
  FieldType type;
  int size;
  const char* expected;  // nullptr: not exported
};

class DatabaseColumnTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(DatabaseColumnTest, FollowsTheFieldType) {
  // The quote inside the name would end the quoted identifier early, so it is expected to be
  // dropped: NOM"X becomes "NOMX".
  const TField field("NOM\"X", GetParam().type, GetParam().size);
  const auto column = DatabaseColumnDefinition(field);
  // A null expectation means the function returns an empty optional. The ASSERT keeps the
  // dereference below from running on one.
  if (GetParam().expected) {
    ASSERT_TRUE(column);
    EXPECT_EQ(*column, GetParam().expected);
  } else {
    EXPECT_FALSE(column);
  }
}

// Date and DateTime share DATETIME. Blob has a column type here even though OfferedExportFields
// does not offer FOTO to a database, so a caller that names such a field itself still gets a
// column. The last five types have no column at all.
INSTANTIATE_TEST_SUITE_P(Types, DatabaseColumnTest,
                         ::testing::Values(ColumnCase{FieldType::String, 40,
                                                      "\"NOMX\" VARCHAR (40)"},
                                           ColumnCase{FieldType::SmallInt, 0, "\"NOMX\" SMALLINT"},
                                           ColumnCase{FieldType::Integer, 0, "\"NOMX\" INTEGER"},
                                           ColumnCase{FieldType::Float, 0, "\"NOMX\" DOUBLE"},
                                           ColumnCase{FieldType::Date, 0, "\"NOMX\" DATETIME"},
                                           ColumnCase{FieldType::DateTime, 0, "\"NOMX\" DATETIME"},
                                           ColumnCase{FieldType::Blob, 0, "\"NOMX\" LONGBINARY"},
                                           ColumnCase{FieldType::Memo, 0, "\"NOMX\" MEMO"},
                                           ColumnCase{FieldType::Boolean, 0, nullptr},
                                           ColumnCase{FieldType::Currency, 0, nullptr},
                                           ColumnCase{FieldType::BCD, 0, nullptr},
                                           ColumnCase{FieldType::Time, 0, nullptr},
                                           ColumnCase{FieldType::LargeInt, 0, nullptr}));

TEST(ChosenExportFields, KeepTheChosenOrderAndDropWhatTheTargetCannotTake) {
  auto ds = Employees();
  // NADA is no field of the dataset and is skipped without an error. NOM_EMPL comes before
  // COD_EMPL, the reverse of the dataset, to show that the chosen order wins.
  const std::vector<std::string> chosen{"NOM_EMPL", "DtfEdad", "NADA", "COD_EMPL"};
  EXPECT_EQ(Names(ChosenExportFields(*ds, chosen, ExportTarget::Spreadsheet)),
            "NOM_EMPL,DtfEdad,COD_EMPL");
  // DtfEdad is calculated, so the database target drops it and the rest keep their order.
  EXPECT_EQ(Names(ChosenExportFields(*ds, chosen, ExportTarget::Database)), "NOM_EMPL,COD_EMPL");
}

}  // namespace
}  // namespace quorix
