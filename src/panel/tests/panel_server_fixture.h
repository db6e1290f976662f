#pragma once
// A demo database on SQLite, the real application server on it through the in-process bridge,
// and the engine's data module logged in as the demo user: what the panel runs on.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/dtm_zelmi.h"
#include "panel/logic/dtm_zelmi_source.h"
#include "server/app_server.h"
#include "session/application.h"

namespace quorix::testing {

class PanelServer {
 public:
  // Seeds a new demo database in a temporary file and starts the server on it with its clock
  // at the demo's anchor date. Throws what the server throws.
  PanelServer();
  ~PanelServer();

  const std::string& Path() const { return path_; }
  ApplicationServer& Server() { return *server_; }
  // A new data module logged in as the demo user in `company`; `online` makes the host's
  // fourth parameter "ONLINE".
  struct Session {
    std::unique_ptr<TApplication> app;  // owns the current company; outlives the module
    std::unique_ptr<TDtmZelmi> dtm;
    std::unique_ptr<DtmZelmiPanelSource> source;
  };
  Session Open(int company = 1, bool online = false);

 private:
  std::string path_;
  std::unique_ptr<ApplicationServer> server_;
};

// A test suite that shares one PanelServer among its cases.
class PanelServerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new PanelServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static inline PanelServer* server_ = nullptr;
};

}  // namespace quorix::testing
