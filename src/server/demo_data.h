#pragma once
// The demo data set: companies, employees with contracts, variables, indicators, histories,
// procedures, programs, a demo user and its English-speaking twin (the user + "EN", language 2,
// with the translation service in GN_WEBSE), always the same (fixed random seed).

#include <string>

#include "server/database.h"
#include "server/server_settings.h"

namespace quorix {

struct DemoOptions {
  std::string user = "DEMO";
  std::string password = "quorix-demo";
  HashCost hashCost = HashCost::Interactive;
};

// Where the demo's translation service listens (host:port); its address is in GN_WEBSE.
extern const char* const kDemoIdioxAddress;

// The date the demo data is laid out for: run the server with --as-of at this date to see
// every comparison and status code in both panel modes.
TDateTime DemoAnchorDate();

// Fills an empty schema with the demo data. Throws Error when the database already holds
// companies, DatabaseError when an insert fails.
void SeedDemo(Database& db, const ServerSettings& settings, const DemoOptions& options = {});

}  // namespace quorix
