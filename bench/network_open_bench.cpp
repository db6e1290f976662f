// A 100-row dataset opened over the network transport on loopback (plain and TLS), against the
// same SELECT run directly on the SQLite database, opened as the server opens its connections
// (prepared once, every column of every row read). Targets: <= 3x plain and <= 3.5x over TLS,
// read from the alternating rounds. The in-process bridge is measured too, to show what the
// transport itself costs.
//
// Two ways of taking the ratio. Back to back: each benchmark runs on its own and the medians are
// compared. In alternating rounds (the "Paired" benchmarks): the SELECT and the open take turns
// in short rounds of the same run, and the ratio is the median of the rounds' ratios. On a
// shared virtual machine the second is the one to read: its processors do not run at one speed
// (pinned to one processor after another, the same SELECT takes 110 us on some and 220 us on
// others, and which are which changes by the minute), so two figures taken seconds apart on
// whatever processors the threads landed on can differ by more than the transport costs.
// Nor does a thread that waits for answers run at the speed of one that never waits:
// DirectSelectAfterOpens times the SELECT right after 32 opens, on the thread that made them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_sqlite.h"
#include "bench_stats.h"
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

// The SELECT run directly, on a connection opened as the server opens its own: read-write
// without SQLite's per-call mutex (one thread uses it), WAL with synchronous=NORMAL, the same
// busy timeout; the statement prepared once and every column of every row read.
class DirectStatement {
 public:
  DirectStatement() : db_(bench::OpenAsTheServer(Shared().db.Target())) {
    if (db_)
      sqlite3_prepare_v3(db_, LoadDatabase::kOpen, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  ~DirectStatement() {
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }
  DirectStatement(const DirectStatement&) = delete;
  DirectStatement& operator=(const DirectStatement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }

  // Runs the statement once; returns the number of rows.
  size_t Run() {
    size_t rows = 0;
    double sum = 0;
    const int columns = sqlite3_column_count(stmt_);
    while (sqlite3_step(stmt_) == SQLITE_ROW) {
      ++rows;
      sum += bench::ReadColumns(stmt_, columns);
    }
    sqlite3_reset(stmt_);
    benchmark::DoNotOptimize(sum);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

void DirectSelect(benchmark::State& state) {
  DirectStatement direct;
  if (!direct.Ok()) {
    state.SkipWithError("cannot open the database");
    return;
  }
  size_t rows = 0;
  for (auto _ : state) rows += direct.Run();
  if (rows != static_cast<size_t>(state.iterations()) * LoadDatabase::kHistoryRows)
    state.SkipWithError("wrong row count");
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

std::unique_ptr<IAppServer> BridgeClient() {
  std::unique_ptr<IAppServer> client = Shared().server->Connect();
  LogIn(*client, "BRIDGE");
  return client;
}

void BridgeOpen(benchmark::State& state) { Open(state, *BridgeClient()); }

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

// The `qz` that serves the process runs: QUORIX_QZ names another one (an older build measured
// side by side with this one).
const char* QzBinary() {
  // A variable that is set but empty counts as unset.
  const char* other = std::getenv("QUORIX_QZ");
  return other && *other ? other : QZ_BINARY;
}

// The four ways a client reaches the server: the listener in this process or `qz serve` as a
// process of its own (as clients meet it), each plain and over TLS. Null when TLS cannot be set
// up here.
std::unique_ptr<IAppServer> InProcessClient(bool tls) {
  if (!tls) return LoggedIn("127.0.0.1:" + std::to_string(Shared().plainPort));
  if (!Shared().tls) return nullptr;
  NetworkOptions trust;
  trust.caCertFile = Shared().cert;
  return LoggedIn("https://127.0.0.1:" + std::to_string(Shared().tlsPort), trust);
}

std::unique_ptr<IAppServer> ServerProcessClient(bool tls) {
  static ServerProcess plain(QzBinary(), Shared().db.Target(), Shared().db.Home());
  static ServerProcess secure(QzBinary(), Shared().db.Target(), Shared().db.Home());
  if (tls && !Shared().tls) return nullptr;
  ServerProcess& server = tls ? secure : plain;
  if (!server.Running()) {
    if (tls) server.UseTls(Shared().cert, Shared().db.Home() + "/key.pem");
    server.Start();
  }
  NetworkOptions trust;
  if (tls) trust.caCertFile = Shared().cert;
  return LoggedIn(server.Address(), trust);
}

void OpenThrough(benchmark::State& state, std::unique_ptr<IAppServer> client) {
  if (!client) {
    state.SkipWithError("openssl could not make a certificate");
    return;
  }
  Open(state, *client);
}

void NetworkOpen(benchmark::State& state) { OpenThrough(state, InProcessClient(false)); }
void NetworkOpenTls(benchmark::State& state) { OpenThrough(state, InProcessClient(true)); }
void NetworkOpenServerProcess(benchmark::State& state) {
  OpenThrough(state, ServerProcessClient(false));
}
void NetworkOpenTlsServerProcess(benchmark::State& state) {
  OpenThrough(state, ServerProcessClient(true));
}

// One round trip with no work behind it (GET /ping): what the transport costs per request.
void NetworkPing(benchmark::State& state) {
  auto client = LoggedIn("127.0.0.1:" + std::to_string(Shared().plainPort));
  for (auto _ : state) client->Ping();
}

// The open and the direct SELECT measured in alternating rounds of the same run, so that both
// meet the machine in the same state: a shared machine changes speed from one second to the
// next, and two figures taken seconds apart can differ by more than the transport costs. Each
// round times 32 direct SELECTs and 32 opens, in turns; the ratio is the median of the rounds'.
// The value a fraction `q` of the way through the sorted values (0.5: the median).
double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

void Paired(benchmark::State& state, std::unique_ptr<IAppServer> client) {
  if (!client) {
    state.SkipWithError("openssl could not make a certificate");
    return;
  }
  const int kPerRound = static_cast<int>(state.range(0));
  DirectStatement direct;
  if (!direct.Ok()) {
    state.SkipWithError("cannot open the database");
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto us = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / kPerRound;
  };
  std::vector<double> directUs, openUs, ratios;
  bool selectFirst = true;  // the order turns every round, so neither half always follows the other
  for (auto _ : state) {
    size_t rows = 0;
    const auto timed = [&](auto&& once) {
      const auto t0 = Clock::now();
      for (int i = 0; i < kPerRound; ++i) rows += once();
      return Clock::now() - t0;
    };
    const auto select = [&] { return direct.Run(); };
    const auto open = [&] { return OpenHistory(*client); };
    Clock::duration selectTime, openTime;
    if (selectFirst) {
      selectTime = timed(select);
      openTime = timed(open);
    } else {
      openTime = timed(open);
      selectTime = timed(select);
    }
    selectFirst = !selectFirst;
    if (rows != 2u * kPerRound * LoadDatabase::kHistoryRows) {
      state.SkipWithError("wrong row count");
      break;
    }
    directUs.push_back(us(selectTime));
    openUs.push_back(us(openTime));
    ratios.push_back(openUs.back() / directUs.back());
    state.SetIterationTime(std::chrono::duration<double>(selectTime + openTime).count());
  }
  state.counters["direct_us"] = Quantile(directUs, 0.5);
  state.counters["open_us"] = Quantile(openUs, 0.5);
  state.counters["ratio"] = Quantile(ratios, 0.5);
  state.counters["ratio_p10"] = Quantile(ratios, 0.1);
  state.counters["ratio_p90"] = Quantile(ratios, 0.9);
}

// The direct SELECT timed right after 32 opens, 32 at a time: how fast the same work runs on
// this machine once the thread has been waiting for answers (compare DirectSelect, which never
// waits).
void DirectSelectAfterOpens(benchmark::State& state) {
  auto client = InProcessClient(false);
  DirectStatement direct;
  if (!direct.Ok()) {
    state.SkipWithError("cannot open the database");
    return;
  }
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    for (int i = 0; i < 32; ++i) OpenHistory(*client);
    const auto t0 = Clock::now();
    for (int i = 0; i < 32; ++i) direct.Run();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count() / 32);
  }
}

// The bridge in the same rounds: its work stays on the thread that runs the SELECT, so its ratio
// shows that taking turns itself favours neither side.
void PairedBridgeOpen(benchmark::State& state) { Paired(state, BridgeClient()); }
void PairedNetworkOpen(benchmark::State& state) { Paired(state, InProcessClient(false)); }
void PairedNetworkOpenTls(benchmark::State& state) { Paired(state, InProcessClient(true)); }
void PairedNetworkOpenServerProcess(benchmark::State& state) {
  Paired(state, ServerProcessClient(false));
}
void PairedNetworkOpenTlsServerProcess(benchmark::State& state) {
  Paired(state, ServerProcessClient(true));
}

// The target of an open over the network against the direct SELECT: <= 3x plain, <= 3.5x TLS;
// the ratio alone for the bridge, the server process and the parts.
std::string Target(const std::string& name, double ratio) {
  if (name.find("ServerProcess") != std::string::npos ||
      name.find("Network") == std::string::npos || name.find("Open") == std::string::npos)
    return bench::Times(ratio);
  return bench::Against(ratio, "<=", name.find("Tls") == std::string::npos ? 3.0 : 3.5);
}

void PrintSummary(const bench::MedianReporter& r) {
  std::printf("\n100-row dataset open and the direct SELECT in alternating rounds (median of the "
              "rounds, 10th-90th percentile of the rounds' ratios):\n");
  for (const char* name :
       {"PairedBridgeOpen/32", "PairedNetworkOpen/32", "PairedNetworkOpenTls/32",
        "PairedNetworkOpenServerProcess/32", "PairedNetworkOpenTlsServerProcess/32"}) {
    const bench::Figure f = r.Find(name);
    if (!f.Ok()) continue;
    const double ratio = f.Counter("ratio");
    std::printf("  %-36s %8.1f us  SELECT %6.1f us  %.2f-%.2f  %s\n", name, f.Counter("open_us"),
                f.Counter("direct_us"), f.Counter("ratio_p10"), f.Counter("ratio_p90"),
                Target(name, ratio).c_str());
  }
  const bench::Figure direct = r.Find("DirectSelect");
  if (!direct.Ok()) return;
  // Back to back the two sides meet the machine at different moments; the targets are read from
  // the alternating rounds above.
  std::printf("\nBack to back, against the direct SELECT (%s, median of 10 repetitions; the "
              "targets are read from the rounds above):\n",
              bench::Describe(direct).c_str());
  for (const char* name : {"DirectSelectAfterOpens", "BridgeOpen", "EncodeReply", "DecodeReply",
                           "NetworkPing", "NetworkOpen", "NetworkOpenServerProcess",
                           "NetworkOpenTls", "NetworkOpenTlsServerProcess"}) {
    const bench::Figure f = r.Find(name);
    if (!f.Ok()) continue;
    std::printf("  %-28s %-26s %s\n", name, bench::Describe(f).c_str(),
                bench::Times(f.median / direct.median).c_str());
  }
}

}  // namespace
}  // namespace quorix::load

#define QZ_REPEATED(fn)               \
  BENCHMARK(fn)                       \
      ->Unit(benchmark::kMicrosecond) \
      ->MinTime(0.05)                 \
      ->Apply([](benchmark::internal::Benchmark* b) { quorix::bench::Repeated(b); })
QZ_REPEATED(quorix::load::DirectSelect);
QZ_REPEATED(quorix::load::BridgeOpen);
QZ_REPEATED(quorix::load::EncodeReply);
QZ_REPEATED(quorix::load::DecodeReply);
QZ_REPEATED(quorix::load::NetworkPing);
QZ_REPEATED(quorix::load::NetworkOpen);
QZ_REPEATED(quorix::load::NetworkOpenServerProcess);
QZ_REPEATED(quorix::load::NetworkOpenTls);
QZ_REPEATED(quorix::load::NetworkOpenTlsServerProcess);
QZ_REPEATED(quorix::load::DirectSelectAfterOpens)->UseManualTime();

// Rounds of 32 each; the ratio is the median of at least ten rounds.
#define QZ_PAIRED(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Arg(32)->MinTime(0.5)
QZ_PAIRED(quorix::load::PairedBridgeOpen);
QZ_PAIRED(quorix::load::PairedNetworkOpen);
QZ_PAIRED(quorix::load::PairedNetworkOpenServerProcess);
QZ_PAIRED(quorix::load::PairedNetworkOpenTls);
QZ_PAIRED(quorix::load::PairedNetworkOpenTlsServerProcess);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorix::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  quorix::load::PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
