#pragma once
// A small in-memory application server for the data layer's tests: each provider is a table
// held in memory; opens return its rows (narrowed by params named like a column), deltas are
// applied by key, and methods are test lambdas. Stands in until the real server is linked by
// the integration tests.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/app_server.h"
#include "data/dcom_connection.h"

namespace quorix::testing {

class MemoryAppServer : public IAppServer {
 public:
  struct Table {
    std::vector<FieldDef> fields;
    std::vector<std::string> keys;
    std::vector<std::vector<Variant>> rows;
  };
  std::map<std::string, Table> providers;
  std::map<std::string, std::function<Variant(std::vector<Variant>&)>> methods;
  // Returns a message to refuse a record of a delta, or nothing to accept it.
  std::function<std::optional<std::string>(const DeltaRecord&)> refuse;

  // What the clients asked.
  std::vector<std::string> openedCommands;
  std::vector<std::vector<ParamValue>> openedParams;
  std::vector<Delta> appliedDeltas;

  DataPacket GetRecords(const std::string& provider, const std::string& commandText,
                        const std::vector<ParamValue>& params) override;
  std::vector<UpdateError> ApplyUpdates(const std::string& provider, const std::string& commandText,
                                        const Delta& delta, int maxErrors) override;
  Variant CallMethod(const std::string& method, std::vector<Variant>& args) override;

  Table& Provider(const std::string& name);
};

// A transport for SDCOMConnection whose every connection talks to `server` (not owned).
SDCOMConnection::TransportFactory TransportTo(IAppServer& server);

// The table used by most tests: provider "DtsPEmpresas", key COD_EMPR, three companies.
MemoryAppServer::Table CompanyTable();

}  // namespace quorix::testing
