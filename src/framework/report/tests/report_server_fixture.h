#pragma once
// The server fixture of the report tests: a connection logged in as ANA in company 1.

#include "data/dcom_connection.h"
#include "testing/test_backend.h"

namespace quorix::testing {

class ReportServerTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    StartServer();
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
    connection_.Open();
    std::string error;
    ASSERT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", 1, nullptr, &error), 0) << error;
  }
  void TearDown() override {
    connection_.Close();
    ServerTest::TearDown();
  }
  // False when the test cannot go on (skipped database, failed login).
  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

  SDCOMConnection connection_;
};

}  // namespace quorix::testing
