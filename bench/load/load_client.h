#pragma once
// What a load client does against a running server: log in over the network transport, open
// the load database's history rows, and keep latencies.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/network_app_server.h"

namespace quorix::load {

// Logs `server` in as the load user in company 1; `kind` is the connection kind it reports
// ("DCOM" for the network, "BRIDGE" in process). Throws Error.
void LogIn(IAppServer& server, const std::string& kind);
// A network connection to `address` logged in as the load user in company 1. Throws Error.
std::unique_ptr<NetworkAppServer> LoggedIn(const std::string& address, NetworkOptions options = {});
// Opens LoadDatabase::kOpen and returns the number of rows. Throws Error.
size_t OpenHistory(IAppServer& server);

// The deltas of the load go to the saved reports (GN_DREPO), a table clients change through a
// provider: each inserts kDeltaRows rows.
constexpr int kDeltaRows = 50;
constexpr const char* kDeltaProvider = "DtsPDRepo";
constexpr const char* kDeltaShape = "SELECT * FROM GN_DREPO WHERE 1 = 0";
// A delta inserting kDeltaRows saved reports of form `form`, numbered number * 100 + row, on the
// fields of `shape` (kDeltaShape opened).
Delta Inserts(const DataPacket& shape, const std::string& form, int number);

// Latencies in microseconds.
class Latencies {
 public:
  void Add(double us) {
    us_.push_back(us);
    sorted_ = false;
  }
  void Merge(const Latencies& other) {
    us_.insert(us_.end(), other.us_.begin(), other.us_.end());
    sorted_ = false;
  }
  size_t Count() const { return us_.size(); }
  // The p-th percentile (0-100); sorts on first use after an Add.
  double Percentile(double p);

 private:
  std::vector<double> us_;
  bool sorted_ = false;
};

// Microseconds of a steady clock.
double NowUs();

}  // namespace quorix::load
