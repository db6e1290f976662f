/*
 * Serves and updates tables held in memory behind the IAppServer interface, so client code can run
 * without a database. Reads and updates find their table by provider name and log the request
 * before doing the work, which lets a test inspect afterwards what was asked. Opens return copies
 * of the rows, while updates change the stored table itself and so show up in the next open.
 * Transports made here forward to one shared server, so all connections see the same tables and
 * logs.
 */
#include "testing/app_server_fixture.h"

#include <strings.h>
#include <algorithm>

#include "platform/error.h"

namespace quorix::testing {

namespace {

// Compares names without regard to case and returns the first match, or -1 when there is none:
// "cod_empr" gives 0 in the table of CompanyTable.
int Column(const MemoryAppServer::Table& t, const std::string& name) {
  for (size_t i = 0; i < t.fields.size(); ++i)
    if (strcasecmp(t.fields[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

// Holds a reference only, so destroying a transport leaves the server and its tables alone; the
// server must outlive every transport.
class Forwarder : public IAppServer {
 public:
  explicit Forwarder(IAppServer& s) : s_(s) {}
  DataPacket GetRecords(const std::string& p, const std::string& c,
                        const std::vector<ParamValue>& v) override {
    return s_.GetRecords(p, c, v);
  }
  std::vector<UpdateError> ApplyUpdates(const std::string& p, const std::string& c, const Delta& d,
                                        int m) override {
    return s_.ApplyUpdates(p, c, d, m);
  }
  Variant CallMethod(const std::string& m, std::vector<Variant>& a) override {
    return s_.CallMethod(m, a);
  }

 private:
  IAppServer& s_;
};

}  // namespace

MemoryAppServer::Table& MemoryAppServer::Provider(const std::string& name) {
  const auto it = providers.find(name);
  if (it == providers.end()) throw DatabaseError("Provider " + name + " not found");
  return it->second;
}

DataPacket MemoryAppServer::GetRecords(const std::string& provider, const std::string& commandText,
                                       const std::vector<ParamValue>& params) {
  // The lookup comes first because it throws for an unknown provider, which then leaves no entry
  // in the logs.
  const Table& t = Provider(provider);
  openedCommands.push_back(commandText);
  openedParams.push_back(params);
  DataPacket packet{t.fields, t.keys, {}};
  for (const auto& row : t.rows) {
    bool keep = true;
    for (const ParamValue& p : params) {
      const int c = Column(t, p.name);
      // A param without a value, or one that names no column, is ignored instead of excluding
      // rows; the remaining params must all match.
      if (c >= 0 && !p.value.IsEmptyOrNull() && !(row[static_cast<size_t>(c)] == p.value))
        keep = false;
    }
    if (keep) packet.rows.push_back(row);
  }
  return packet;
}

std::vector<UpdateError> MemoryAppServer::ApplyUpdates(const std::string& provider,
                                                       const std::string&, const Delta& delta,
                                                       int maxErrors) {
  Table& t = Provider(provider);
  appliedDeltas.push_back(delta);
  // Copied before the first record is applied, since a refusal beyond the error limit has to undo
  // the records already applied.
  const Table saved = t;
  std::vector<UpdateError> errors;
  // Looks the row up by the key columns of the old values, so an update that changes the key still
  // finds its row.
  auto find = [&](const std::vector<Variant>& old) {
    return std::find_if(t.rows.begin(), t.rows.end(), [&](const std::vector<Variant>& row) {
      for (const auto& k : delta.keyFields) {
        const int c = Column(t, k);
        if (!(row[static_cast<size_t>(c)] == old[static_cast<size_t>(c)])) return false;
      }
      return true;
    });
  };
  for (size_t i = 0; i < delta.records.size(); ++i) {
    const DeltaRecord& rec = delta.records[i];
    if (refuse) {
      if (auto message = refuse(rec)) {
        errors.push_back({static_cast<int>(i), *message, 1});
        // With maxErrors 0 the first refusal restores the table and ends the call; a negative
        // value lets the remaining records go on.
        if (maxErrors >= 0 && static_cast<int>(errors.size()) > maxErrors) {
          t = saved;
          return errors;
        }
        continue;
      }
    }
    if (rec.kind == UpdateKind::Insert) {
      t.rows.push_back(rec.newValues);
      continue;
    }
    const auto row = find(rec.oldValues);
    if (row == t.rows.end()) {
      errors.push_back({static_cast<int>(i), "Record not found", 2});
      continue;
    }
    if (rec.kind == UpdateKind::Delete) {
      t.rows.erase(row);
    } else {
      // An empty new value means the column was not changed, so the stored value stays.
      for (size_t c = 0; c < rec.newValues.size(); ++c)
        if (!rec.newValues[c].IsEmpty()) (*row)[c] = rec.newValues[c];
    }
  }
  return errors;
}

Variant MemoryAppServer::CallMethod(const std::string& method, std::vector<Variant>& args) {
  const auto it = methods.find(method);
  if (it == methods.end()) throw Error("Method '" + method + "' not supported");
  return it->second(args);
}

SDCOMConnection::TransportFactory TransportTo(IAppServer& server) {
  // The factory captures the server by reference, so the server must outlive the factory too.
  return [&server](const SDCOMConnection&) { return std::make_unique<Forwarder>(server); };
}

MemoryAppServer::Table CompanyTable() {
  MemoryAppServer::Table t;
  t.fields = {{"COD_EMPR", FieldType::SmallInt, 0, true, false},
              {"NOM_EMPR", FieldType::String, 60, false, false},
              {"FEC_CREA", FieldType::Date, 0, false, false},
              {"VAL_CAPI", FieldType::Float, 0, false, false}};
  t.keys = {"COD_EMPR"};
  // Companies 2 and 0 leave the capital and the creation date null, so tests meet null columns of
  // both types.
  t.rows = {{int16_t(1), "Acme", TDateTime(45000), 1500.5},
            {int16_t(2), "Bolívar", TDateTime(45010), Variant::Null()},
            {int16_t(0), "Plantilla", Variant::Null(), 0.0}};
  return t;
}

}  // namespace quorix::testing
