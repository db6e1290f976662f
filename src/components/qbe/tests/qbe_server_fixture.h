#pragma once
// The server fixture with the demo's companies, employees and contracts, and a query-by-example
// button bound to a dataset of the scratch provider, logged in as ANA in company 1.

#include <memory>
#include <string>

#include "components/qbe/tq_sdb_qbe.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "platform/scripted_prompt.h"
#include "testing/test_backend.h"

namespace quorix::testing {

class QbeServerTest : public ServerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets the base statement and initialises the button for it (company 1 unless told).
  void Bind(const std::string& base, const std::string& company = "1");
  // The rows of the dataset as they stand, by the first column.
  std::vector<std::string> Column(const std::string& field);
  // A count through the server, outside the button.
  int Count(const std::string& sql);

  SDCOMConnection connection_;
  SClientDataSet ds_{"QryMain"};
  TQSDBQbe qbe_;
  ScriptedPrompt prompt_;
};

}  // namespace quorix::testing
