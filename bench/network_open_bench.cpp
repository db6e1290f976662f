// A 100-row dataset opened over the network transport on loopback (plain and TLS), against the
// same SELECT run directly on the SQLite database (prepared once, every column of every row
// read). The in-process bridge is measured too, to show what the transport itself costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "data/wire_codec.h"
#include "load/load_client.h"
#include "load/load_database.h"
#include "load/server_process.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/listener.h"

namespace quorix::load {
namespace {

// The environment the benchmarks share: one SQLite load database, one in-process application
// server on it, and a plain and a TLS listener in front of that server. Members are destroyed in
// reverse order, so the listeners go before the server they refer to, and the server before the
// database.
struct Fixture {
  LoadDatabase db{LoadDatabase::Engine::SQLite};
  std::unique_ptr<ApplicationServer> server;
  std::unique_ptr<Listener> plain, tls;
  int plainPort = 0, tlsPort = 0;
  std::string cert;

  Fixture() {
    ServerSettings settings;
    // Cheap password hashing and a sleep that does nothing keep logins from adding waits to the
    // setup.
    settings.hashCost = HashCost::Minimal;
    settings.sleep = [](int) {};
    server = std::make_unique<ApplicationServer>(db.Target(), std::move(settings));
    ListenerOptions options;
    // Port 0 lets the system pick a free port, and Start returns the one it got. The TLS listener
    // reuses these options, so it gets a port of its own.
    options.port = 0;
    plain = std::make_unique<Listener>(*server, options);
    plainPort = plain->Start();
    cert = db.Home() + "/cert.pem";
    const std::string key = db.Home() + "/key.pem";
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                            "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                            key + " -out " + cert + " >/dev/null 2>&1";
    // When openssl fails, tls stays null and tlsPort stays 0. Both TLS benchmarks test tls first
    // and skip themselves with an error.
    if (std::system(cmd.c_str()) == 0) {
      options.tlsCert = cert;
      options.tlsKey = key;
      tls = std::make_unique<Listener>(*server, options);
      tlsPort = tls->Start();
    }
  }
};

// Built on the first call. The benchmarks make that call before their timed loop, so the setup is
// not measured.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void DirectSelect(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(Shared().db.Target().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError("cannot open the database");
    return;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v3(db, LoadDatabase::kOpen, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  size_t rows = 0;
  // Every value read is added here and the total is handed to DoNotOptimize, so the compiler
  // cannot drop the column reads.
  double sum = 0;
  for (auto _ : state) {
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_column_int64(stmt, c)); break;
          case SQLITE_FLOAT: sum += sqlite3_column_double(stmt, c); break;
          case SQLITE_TEXT:
            sum += sqlite3_column_bytes(stmt, c);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            break;
          default: break;
        }
      }
    }
    // Rewinds the statement for the next iteration, which then runs it again without compiling the
    // SQL.
    sqlite3_reset(stmt);
  }
  benchmark::DoNotOptimize(sum);
  // The count runs over all iterations: with 100 rows per SELECT, 2,000 iterations must have read
  // 200,000 rows.
  if (rows != static_cast<size_t>(state.iterations()) * LoadDatabase::kHistoryRows)
    state.SkipWithError("wrong row count");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// The timed loop of every dataset-open benchmark but the direct one. The caller connects and logs
// in first, so an iteration holds only the open and its row count check. SkipWithError does not
// leave the loop by itself, hence the break.
void Open(benchmark::State& state, IAppServer& client) {
  for (auto _ : state) {
    if (OpenHistory(client) != static_cast<size_t>(LoadDatabase::kHistoryRows)) {
      state.SkipWithError("wrong row count");
      break;
    }
  }
}

void BridgeOpen(benchmark::State& state) {
  std::unique_ptr<IAppServer> client = Shared().server->Connect();
  LogIn(*client, "BRIDGE");
  Open(state, *client);
}

// What the transport adds to the bridge, in parts: the reply's encoding on the server and its
// decoding on the client.
DataPacket HistoryPacket() {
  std::unique_ptr<IAppServer> client = Shared().server->Connect();
  LogIn(*client, "BRIDGE");
  return client->GetRecords(LoadDatabase::kProvider, LoadDatabase::kOpen, {});
}

void EncodeReply(benchmark::State& state) {
  // Fetched once before the loop, so the iterations time the encoding alone.
  const DataPacket packet = HistoryPacket();
  for (auto _ : state) benchmark::DoNotOptimize(wire::EncodeOpenReply(packet));
}

void DecodeReply(benchmark::State& state) {
  const std::string bytes = wire::EncodeOpenReply(HistoryPacket());
  // Reports the size of the encoded reply beside the time it takes to decode it.
  state.counters["bytes"] = static_cast<double>(bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(wire::DecodeOpenReply(bytes));
}

void NetworkOpen(benchmark::State& state) {
  auto client = LoggedIn("127.0.0.1:" + std::to_string(Shared().plainPort));
  Open(state, *client);
}

// The `qz` that serves the process runs: QUORIX_QZ names another one (an older build measured
// side by side with this one).
const char* QzBinary() {
  // A variable that is set but empty counts as unset.
  const char* other = std::getenv("QUORIX_QZ");
  return other && *other ? other : QZ_BINARY;
}

// The same against `qz serve` as a process of its own, as clients meet it.
void NetworkOpenServerProcess(benchmark::State& state) {
  // The library may call this function several times while it looks for an iteration count. The
  // static keeps one server process across those calls, and the Running test starts it only when
  // it is not up.
  static ServerProcess server(QzBinary(), Shared().db.Target(), Shared().db.Home());
  if (!server.Running()) server.Start();
  auto client = LoggedIn(server.Address());
  Open(state, *client);
}

void NetworkOpenTlsServerProcess(benchmark::State& state) {
  if (!Shared().tls) {
    state.SkipWithError("openssl could not make a certificate");
    return;
  }
  static ServerProcess server(QzBinary(), Shared().db.Target(), Shared().db.Home());
  if (!server.Running()) {
    // The certificate and key have to be given before Start. This process is separate from the one
    // in NetworkOpenServerProcess, which runs without them.
    server.UseTls(Shared().cert, Shared().db.Home() + "/key.pem");
    server.Start();
  }
  NetworkOptions trust;
  trust.caCertFile = Shared().cert;
  auto client = LoggedIn(server.Address(), trust);
  Open(state, *client);
}

void NetworkOpenTls(benchmark::State& state) {
  if (!Shared().tls) {
    state.SkipWithError("openssl could not make a certificate");
    return;
  }
  NetworkOptions trust;
  // The client is told to accept the fixture's self-signed certificate, which no system CA vouches
  // for.
  trust.caCertFile = Shared().cert;
  auto client = LoggedIn("https://127.0.0.1:" + std::to_string(Shared().tlsPort), trust);
  Open(state, *client);
}

// One round trip with no work behind it (GET /ping): what the transport costs per request.
void NetworkPing(benchmark::State& state) {
  auto client = LoggedIn("127.0.0.1:" + std::to_string(Shared().plainPort));
  for (auto _ : state) client->Ping();
}

// Prints the usual console table and keeps the figures of each benchmark, from which PrintSummary
// works out ratios to the direct SELECT. The library calls ReportRuns as results arrive, so
// PrintSummary belongs after the whole run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the median of each; otherwise the single run.
      if (run.error_occurred) continue;
      // The function name carries no repetition or aggregate suffix, so single runs, the median
      // and the minimum of one benchmark share a key.
      const std::string name = run.run_name.function_name;
      // The minimum goes to its own map, so it cannot replace the median in us_.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        bestUs_[name] = run.GetAdjustedRealTime();
        continue;
      }
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Drops the other aggregates, such as the mean and the standard deviation.
      if (!median && run.run_type != Run::RT_Iteration) continue;
      // Once a median is stored, a single run can no longer overwrite it, whatever order they come
      // in.
      if (!median && medians_.count(name)) continue;
      if (median) medians_.insert(name);
      us_[name] = run.GetAdjustedRealTime();
      cpuUs_[name] = run.GetAdjustedCPUTime();
    }
  }
  void PrintSummary() const {
    const auto direct = us_.find("quorix::load::DirectSelect");
    // Without the baseline, for instance when a filter left it out, there is nothing to divide by
    // and no summary is printed.
    if (direct == us_.end()) return;
    // This lookup cannot fail, because us_ and cpuUs_ are filled together under the same name.
    const double directCpu = cpuUs_.at(direct->first);
    std::printf(
        "\n100-row dataset open, against the same SELECT directly on SQLite (%.1f us; CPU of the "
        "whole process, client and server threads, %.1f us):\n",
        direct->second, directCpu);
    for (const char* name :
         {"quorix::load::BridgeOpen", "quorix::load::EncodeReply", "quorix::load::DecodeReply",
          "quorix::load::NetworkPing", "quorix::load::NetworkOpen",
          "quorix::load::NetworkOpenServerProcess", "quorix::load::NetworkOpenTls",
          "quorix::load::NetworkOpenTlsServerProcess"}) {
      const auto it = us_.find(name);
      if (it == us_.end()) continue;
      // With a direct SELECT of 40 us and an open of 100 us the ratio is 2.50x, which meets the 3x
      // target; 130 us gives 3.25x and misses it.
      const double ratio = it->second / direct->second;
      const auto cpu = cpuUs_.find(name);
      // Skipping 14 characters removes the prefix "quorix::load::" from the printed name.
      std::printf("  %-24s %8.1f us  %.2fx", name + 14, it->second, ratio);
      // Process CPU is shown only where the server runs inside this process. With a separate
      // server process the figure would leave out the server's share.
      if (std::string(name).find("Open") != std::string::npos &&
          std::string(name).find("Process") == std::string::npos && cpu != cpuUs_.end()) {
        std::printf("   process CPU %6.1f us  %.2fx", cpu->second, cpu->second / directCpu);
      }
      // rfind from position 0 is a prefix test. Together with the Tls test it limits the target to
      // NetworkOpen and NetworkOpenServerProcess.
      if (std::string(name).rfind("quorix::load::NetworkOpen", 0) == 0 &&
          std::string(name).find("Tls") == std::string::npos) {
        std::printf("  (target <= 3x: %s)", ratio <= 3.0 ? "met" : "MISSED");
      }
      std::printf("\n");
    }
    // On a shared machine the fastest repetition of each is the one least disturbed by others.
    const auto bestDirect = bestUs_.find(direct->first);
    // The minimum exists only when the benchmarks were run with repetitions; otherwise the summary
    // ends here.
    if (bestDirect == bestUs_.end()) return;
    std::printf("The fastest repetition of each (the SELECT %.1f us):\n", bestDirect->second);
    // The map yields names in alphabetical order, not in the order of the table above. The SELECT
    // itself has no "Open" in its name and is left out.
    for (const auto& [name, us] : bestUs_) {
      if (name.find("Open") == std::string::npos) continue;
      const double ratio = us / bestDirect->second;
      std::printf("  %-28s %8.1f us  %.2fx", name.c_str() + 14, us, ratio);
      if (name.rfind("quorix::load::NetworkOpen", 0) == 0 && name.find("Tls") == std::string::npos)
        std::printf("  (target <= 3x: %s)", ratio <= 3.0 ? "met" : "MISSED");
      std::printf("\n");
    }
  }

 private:
  // Microseconds per iteration by function name. They hold microseconds because every benchmark
  // below is registered with that unit, and a new one must be too.
  std::map<std::string, double> us_, cpuUs_, bestUs_;
  std::set<std::string> medians_;
};

}  // namespace
}  // namespace quorix::load

// Takes the smallest of the repetitions' times. The vector must not be empty, since the result of
// min_element is dereferenced.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// MeasureProcessCPUTime counts all threads of the process, so for the in-process benchmarks the
// CPU figure includes the server's threads.
BENCHMARK(quorix::load::DirectSelect)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Fastest);
BENCHMARK(quorix::load::BridgeOpen)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Fastest);
BENCHMARK(quorix::load::EncodeReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(quorix::load::DecodeReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(quorix::load::NetworkPing)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(quorix::load::NetworkOpen)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Fastest);
// The server's work happens in another process here, so process CPU is not requested.
BENCHMARK(quorix::load::NetworkOpenServerProcess)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(quorix::load::NetworkOpenTls)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Fastest);
BENCHMARK(quorix::load::NetworkOpenTlsServerProcess)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv; whatever is left is reported and ends the
  // program with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorix::load::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
