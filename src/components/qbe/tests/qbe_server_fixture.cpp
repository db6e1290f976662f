/*
 * Puts the button on a live test server for each test: SetUp seeds the demo data, logs in and
 * wires connection, dataset and button together. A test then calls Bind to give the statement and
 * company, runs the button, and reads the result through Column or, past the button, through
 * Count.
 */
#include "qbe_server_fixture.h"

#include "server/database.h"
#include "server/demo_data.h"

namespace quorix::testing {

void QbeServerTest::SetUp() {
  ServerTest::SetUp();
  // A skip in the base SetUp only marks the test, so without this return the seeding would still
  // run.
  if (IsSkipped()) return;
  SeedDemoData(TestSettings());
  GrantTestRights();  // in the demo's companies
  connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
  connection_.Open();
  std::string error;
  ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, nullptr, &error), 0) << error;
  ds_.SetRemoteServer(&connection_);
  ds_.ProviderName = "DtsPTemporal";
  ds_.AutoApply = false;
  qbe_.Dataset = &ds_;
  qbe_.Prompt = &prompt_;
}

void QbeServerTest::TearDown() {
  ds_.Close();
  connection_.Close();
  ServerTest::TearDown();
}

void QbeServerTest::Bind(const std::string& base, const std::string& company) {
  // Inicializar captures the dataset's statement as it is now, so the text has to be set first.
  ds_.SetCommandText(base);
  qbe_.FCodEmpr = company;
  qbe_.Inicializar(false);
}

std::vector<std::string> QbeServerTest::Column(const std::string& field) {
  std::vector<std::string> out;
  // Moves the dataset's cursor and leaves it at the end; call First again before reading a row.
  for (ds_.First(); !ds_.Eof(); ds_.Next()) out.push_back(ds_.FieldByName(field).AsString());
  return out;
}

int QbeServerTest::Count(const std::string& sql) {
  return Rows(connection_.AppServer(), sql).at(0).at(0).AsInteger();
}

}  // namespace quorix::testing
