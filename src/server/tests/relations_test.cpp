// The relations between the tables, held by both databases: a refused change says in Spanish
// what depends on the record or what is missing, and the other refusals of the database name
// their kind; an older database gets the relations without losing the rows that break them.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/log.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/relations.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

class QZ_SUITE(RelationsTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    Exec(
        "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL) VALUES (1, 10, 'Eva'), (2, 20, 'Juan')");
    Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT) VALUES (1, 10, 1), (2, 20, 1)");
  }
  // One record applied to a table through a statement of its columns; the record's message
  // when refused, empty otherwise.
  std::string Apply(IAppServer& client, const std::string& table,
                    const std::vector<FieldDef>& fields, DeltaRecord record) {
    std::string columns;
    Delta d;
    d.fields = fields;
    for (const FieldDef& f : fields) {
      columns += (columns.empty() ? "" : ", ") + f.name;
      if (f.required) d.keyFields.push_back(f.name);
    }
    d.records.push_back(std::move(record));
    const auto errors =
        client.ApplyUpdates("DtsPTemporal", "SELECT " + columns + " FROM " + table, d, -1);
    return errors.empty() ? std::string() : errors[0].message;
  }
  std::string EjecutarSQL(IAppServer& client, const std::string& sql) {
    std::vector<Variant> args = {VarArrayOf({Variant(sql)}), Variant(VariantArray(0, -1)),
                                 Variant(std::string())};
    return client.CallMethod("EjecutarSQL", args).AsInteger() == 1 ? VarToStr(args[2])
                                                                   : std::string();
  }
  int64_t Count(IAppServer& client, const std::string& table) {
    return Rows(client, "SELECT COUNT(*) FROM " + table)[0][0].AsInt64();
  }

  const std::vector<FieldDef> employee_ = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
                                           {"COD_EMPL", FieldType::Float, 0, true, false},
                                           {"NOM_EMPL", FieldType::String, 50, false, false}};
  const std::vector<FieldDef> contract_ = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
                                           {"COD_EMPL", FieldType::Float, 0, true, false},
                                           {"NRO_CONT", FieldType::SmallInt, 0, true, false}};
};

TEST_P(QZ_SUITE(RelationsTest), AnEmployeeWithContractsStaysAndAContractNeedsItsEmployee) {
  auto client = LoggedIn();
  EXPECT_EQ(Apply(*client, "BI_EMPLE", employee_,
                  {UpdateKind::Delete, {Variant(1), Variant(10.0), Variant("Eva")}, {}}),
            "No se puede eliminar el registro: tiene contratos que dependen de él (NM_CONTR)");
  EXPECT_EQ(Apply(*client, "NM_CONTR", contract_,
                  {UpdateKind::Insert, {}, {Variant(1), Variant(99999999.0), Variant(1)}}),
            "No existe el empleado del registro (COD_EMPR, COD_EMPL)");
  // A contract moved to an employee who does not exist.
  EXPECT_EQ(Apply(*client, "NM_CONTR", contract_,
                  {UpdateKind::Modify,
                   {Variant(1), Variant(10.0), Variant(1)},
                   {Variant(), Variant(11.0), Variant()}}),
            "No existe el empleado del registro (COD_EMPR, COD_EMPL)");
  EXPECT_EQ(Count(*client, "BI_EMPLE"), 2);
  EXPECT_EQ(Count(*client, "NM_CONTR"), 2);
  // Without its contract the employee goes.
  EXPECT_EQ(Apply(*client, "NM_CONTR", contract_,
                  {UpdateKind::Delete, {Variant(1), Variant(10.0), Variant(1)}, {}}),
            "");
  EXPECT_EQ(Apply(*client, "BI_EMPLE", employee_,
                  {UpdateKind::Delete, {Variant(1), Variant(10.0), Variant("Eva")}, {}}),
            "");
}

TEST_P(QZ_SUITE(RelationsTest), AStatementIsRefusedAlike) {
  auto client = LoggedIn("ANA", 2);  // ANA's letters in company 2 allow changes by statement
  EXPECT_EQ(
      EjecutarSQL(*client,
                  "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT) VALUES (2, 99999999, 1)"),
      "No existe el empleado del registro (COD_EMPR, COD_EMPL)");
  // A statement's rows are not known: SQLite names every table that may depend on an employee.
  const std::string refused = EjecutarSQL(*client, "DELETE FROM BI_EMPLE WHERE COD_EMPL = 20");
  EXPECT_EQ(refused.rfind("No se puede eliminar el registro: tiene contratos", 0), 0u) << refused;
  EXPECT_NE(refused.find("(NM_CONTR"), std::string::npos) << refused;
  EXPECT_EQ(Count(*client, "BI_EMPLE"), 2);
}

TEST_P(QZ_SUITE(RelationsTest), OtherRefusalsNameTheirKindAndTheKeyOrTheField) {
  auto client = LoggedIn();
  EXPECT_EQ(Apply(*client, "BI_EMPLE", employee_,
                  {UpdateKind::Insert, {}, {Variant(1), Variant(10.0), Variant("Otra Eva")}}),
            "Ya existe un registro con la misma clave (COD_EMPR, COD_EMPL)");
  EXPECT_EQ(Apply(*client, "IG_VARIA",
                  {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
                   {"COD_VARI", FieldType::String, 15, true, false}},
                  {UpdateKind::Insert, {}, {Variant(1), Variant::Null()}}),
            "Falta el valor del campo obligatorio COD_VARI");
  const struct {
    const char* sql;
    const char* message;
  } opens[] = {
      {"SELECT COD_EMPR FROM GN_EMPRE ORDER", "La sentencia tiene un error de sintaxis"},
      {"SELECT NO_EXISTE FROM GN_EMPRE",
       "La sentencia nombra una tabla, una columna o una función que no existe"},
  };
  for (const auto& o : opens) {
    try {
      client->GetRecords("DtsPTemporal", o.sql, {});
      ADD_FAILURE() << o.sql;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), o.message);
    }
  }
}

// A database made before the relations: its rows stay, those that break a relation are logged
// and named, and the relations hold for every row written afterwards.
class QZ_SUITE(OlderDatabaseTest) : public QZ_SUITE(RelationsTest) {
 protected:
  QZ_SUITE(OlderDatabaseTest)() { schemaVersion_ = 6; }
};

TEST_P(QZ_SUITE(OlderDatabaseTest), GetsTheRelationsAndNamesTheRowsThatBreakThem) {
  Exec("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT) VALUES (1, 99999999, 1)");
  Exec("INSERT INTO GN_CONOT (FOR_NOTA, RMT_NOTA, COD_EMPR, COD_EMPL) VALUES ('TFrmX', 5, 2, 20)");
  std::vector<std::string> logged;
  {
    LogCapture capture([&](const std::string& line) { logged.push_back(line); });
    auto db = OpenDatabase(target_);
    ASSERT_EQ(Migrate(*db).size(), Migrations().size() - 6);
  }
  auto db = OpenDatabase(target_);
  std::vector<std::string> broken;
  for (const BrokenRelation& b : FindBrokenRelations(*db))
    broken.push_back(DescribeBrokenRelation(b));
  EXPECT_EQ(broken, (std::vector<std::string>{
                        "La relación FK_NM_CONTR_BI_EMPLE no se cumple en 1 fila de NM_CONTR "
                        "(falta el empleado en BI_EMPLE): COD_EMPR=1 COD_EMPL=99999999 NRO_CONT=1",
                        "La relación FK_GN_CONOT_GN_NOTAS no se cumple en 1 fila de GN_CONOT "
                        "(falta la nota en GN_NOTAS): FOR_NOTA=TFrmX RMT_NOTA=5 COD_EMPR=2 "
                        "COD_EMPL=20",
                    }));
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0],
            "warning relation-broken relation=FK_NM_CONTR_BI_EMPLE table=NM_CONTR rows=1 "
            "keys=\"COD_EMPR=1 COD_EMPL=99999999 NRO_CONT=1\"");
  EXPECT_THROW(db->Execute("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT) VALUES (1, 7, 1)"),
               DatabaseError);
  auto client = LoggedIn();
  EXPECT_EQ(Apply(*client, "BI_EMPLE", employee_,
                  {UpdateKind::Delete, {Variant(1), Variant(10.0), Variant("Eva")}, {}}),
            "No se puede eliminar el registro: tiene contratos que dependen de él (NM_CONTR)");
  EXPECT_EQ(Count(*client, "NM_CONTR"), 3);  // the contract without employee is still there
  // Once mended, a relation is checked and marked valid.
  db->Execute("DELETE FROM NM_CONTR WHERE COD_EMPL = 99999999");
  std::vector<std::string> validated;
  for (const RelationDef* r : ValidateRelations(*db)) validated.push_back(r->name);
  if (IsPostgres()) {
    EXPECT_EQ(validated, std::vector<std::string>{"FK_NM_CONTR_BI_EMPLE"});
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM pg_constraint WHERE contype = 'f' AND NOT "
                        "convalidated")
                  .rows[0][0]
                  .AsInt64(),
              1);  // the mail detail's note is still missing
  } else {
    EXPECT_TRUE(validated.empty());  // SQLite keeps no such mark
  }
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(RelationsTest));
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(OlderDatabaseTest));

}  // namespace
}  // namespace quorix::testing
