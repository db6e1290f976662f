// Sessions that go on while their servers are killed or stopped under them:
//   postgresql    50 sessions opening the history and applying counted deltas through HAProxy
//                 for 60 s, over three servers on one PostgreSQL (QUORIX_TEST_PG), one of which
//                 is SIGKILLed and started again every 10 s
//   sqlite        the same on one server on SQLite, stopped with SIGTERM and started again
//                 every 10 s
// Each run follows the same load on one server left alone, for its figures: requests per
// second and latency percentiles. The checks: no error reaches a client (after its one retry),
// every acknowledged delta is in the database exactly once, and no session logs in again.
// Exit status 1 when a check fails.
//
//   bench_several_servers [--seconds 60] [--sessions 50] [--every 10]
// Other arguments (those ./quorix bench passes to every benchmark) are ignored.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "haproxy_process.h"
#include "load/load_client.h"
#include "load/load_database.h"
#include "load/server_process.h"

namespace quorix::load {
namespace {

struct Options {
  int seconds = 60;
  int sessions = 50;
  int every = 10;  // seconds between two faults
};

enum class Fault { None, Kill, Stop };

struct Figures {
  size_t requests = 0;
  double perSecond = 0, p50 = 0, p95 = 0, p99 = 0;
  long errors = 0, acknowledged = 0, faults = 0;
  bool exactlyOnce = true;
};

// The load on `servers` (through HAProxy when there is more than one, or a fault to survive),
// with `fault` done to one server after the other every `o.every` seconds.
Figures Run(const Options& o, const LoadDatabase& db, std::vector<ServerProcess*> servers,
            Fault fault, const std::string& tag) {
  std::vector<int> ports;
  for (ServerProcess* s : servers) ports.push_back(s->Port());
  std::unique_ptr<qz::testing::HaproxyProcess> proxy;
  std::string address = servers[0]->Address();
  if (fault != Fault::None || servers.size() > 1) {
    proxy = std::make_unique<qz::testing::HaproxyProcess>(ports);
    if (!proxy->Started()) throw std::runtime_error("haproxy did not start: " + proxy->Error());
    address = "127.0.0.1:" + std::to_string(proxy->Port());
  }
  std::atomic<bool> stop{false};
  std::atomic<long> errors{0};
  std::atomic<int> ready{0};
  std::vector<Latencies> latencies(static_cast<size_t>(o.sessions));
  std::vector<int> acked(static_cast<size_t>(o.sessions), 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < o.sessions; ++i) {
    threads.emplace_back([&, i] {
      const std::string form = tag + std::to_string(i);
      auto failed = [&](const char* what, const std::exception& e) {
        if (errors++ < 5) std::fprintf(stderr, "session %d, %s: %s\n", i, what, e.what());
      };
      std::unique_ptr<NetworkAppServer> client;
      DataPacket shape;
      try {
        client = LoggedIn(address);
        shape = client->GetRecords(kDeltaProvider, kDeltaShape, {});
      } catch (const std::exception& e) {
        failed("login", e);
      }
      ++ready;
      if (!client) return;
      Latencies& mine = latencies[static_cast<size_t>(i)];
      while (!stop) {
        double t0 = NowUs();
        try {
          if (OpenHistory(*client) != static_cast<size_t>(LoadDatabase::kHistoryRows)) ++errors;
        } catch (const std::exception& e) {
          failed("open", e);
        }
        mine.Add(NowUs() - t0);
        t0 = NowUs();
        try {
          const int n = acked[static_cast<size_t>(i)];
          if (client->ApplyUpdates(kDeltaProvider, kDeltaShape, Inserts(shape, form, n), 0).empty())
            ++acked[static_cast<size_t>(i)];
          else
            ++errors;
        } catch (const std::exception& e) {
          failed("apply", e);
        }
        mine.Add(NowUs() - t0);
      }
    });
  }
  while (ready < o.sessions) std::this_thread::yield();
  Figures f;
  const double start = NowUs();
  for (double next = o.every; next < o.seconds; next += o.every) {
    while (NowUs() - start < next * 1e6) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fault == Fault::None) continue;
    ServerProcess& victim = *servers[static_cast<size_t>(f.faults) % servers.size()];
    if (fault == Fault::Kill)
      victim.Kill();
    else
      victim.Stop();
    victim.Start();
    ++f.faults;
  }
  while (NowUs() - start < o.seconds * 1e6)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  for (std::thread& t : threads) t.join();
  const double elapsed = (NowUs() - start) / 1e6;
  Latencies all;
  for (const Latencies& l : latencies) all.Merge(l);
  f.requests = all.Count();
  f.perSecond = static_cast<double>(f.requests) / elapsed;
  f.p50 = all.Percentile(50);
  f.p95 = all.Percentile(95);
  f.p99 = all.Percentile(99);
  f.errors = errors;
  // Every acknowledged delta once, whole, and nothing more: the count of each session's rows.
  auto check = db.Open();
  for (int i = 0; i < o.sessions; ++i) {
    f.acknowledged += acked[static_cast<size_t>(i)];
    const QueryResult r = check->Query(
        "SELECT COUNT(*), COUNT(DISTINCT RMT_DREP / 100), MAX(RMT_DREP / 100) FROM GN_DREPO "
        "WHERE FOR_DREP = ?",
        {Variant(tag + std::to_string(i))});
    const long rows = static_cast<long>(r.rows[0][0].AsInt64());
    const long deltas = static_cast<long>(r.rows[0][1].AsInt64());
    const int n = acked[static_cast<size_t>(i)];
    if (rows != static_cast<long>(n) * kDeltaRows || deltas != n ||
        (n > 0 && r.rows[0][2].AsInt64() != n - 1)) {
      std::fprintf(stderr, "session %d: %d deltas acknowledged, %ld present in %ld rows\n", i, n,
                   deltas, rows);
      f.exactlyOnce = false;
    }
  }
  return f;
}

void Print(const char* what, const Figures& f) {
  std::printf("%-44s %8zu requests %7.0f/s  p50 %6.0f us  p95 %6.0f us  p99 %7.0f us\n", what,
              f.requests, f.perSecond, f.p50, f.p95, f.p99);
}

// The same load on one server alone, then with the faults; true when the faulted run passed.
bool Compare(const Options& o, LoadDatabase::Engine engine, int count, Fault fault) {
  const bool pg = engine == LoadDatabase::Engine::PostgreSQL;
  std::printf(
      "\n== %d sessions, %d s, %s: one server alone, then %d server%s %s every %d s\n", o.sessions,
      o.seconds, pg ? "PostgreSQL" : "SQLite", count, count > 1 ? "s" : "",
      fault == Fault::Kill ? "one SIGKILLed and started again" : "SIGTERMed and started again",
      o.every);
  LoadDatabase db(engine);
  std::vector<std::unique_ptr<ServerProcess>> owned;
  std::vector<ServerProcess*> servers;
  for (int i = 0; i < count; ++i) {
    owned.push_back(std::make_unique<ServerProcess>(QZ_BINARY, db.Target(), db.Home()));
    // The sessions are one user's, all from the loopback address.
    if (i == 0) {
      owned[0]->AddSetting("connections_per_address", std::to_string(4 * o.sessions));
      owned[0]->AddSetting("statements_per_user", std::to_string(2 * o.sessions));
    }
    servers.push_back(owned.back().get());
  }
  for (ServerProcess* s : servers) s->Start();
  const Figures alone = Run(o, db, {servers[0]}, Fault::None, "ALONE");
  const Figures faulted = Run(o, db, servers, fault, "FAULT");
  for (ServerProcess* s : servers) s->Stop();
  Print("one server", alone);
  Print(fault == Fault::Kill ? "three servers behind haproxy, kills"
                             : "one server behind haproxy, SIGTERM restarts",
        faulted);
  std::printf("faults %ld; errors seen by the clients %ld; %ld deltas acknowledged, %s\n",
              faulted.faults, faulted.errors, faulted.acknowledged,
              faulted.exactlyOnce ? "each present exactly once" : "NOT each present once");
  const bool ok = faulted.errors == 0 && faulted.exactlyOnce && faulted.acknowledged > 0 &&
                  alone.errors == 0 && alone.exactlyOnce;
  std::printf("several-servers (%s): %s\n", pg ? "PostgreSQL" : "SQLite", ok ? "passed" : "FAILED");
  return ok;
}

}  // namespace
}  // namespace quorix::load

int main(int argc, char** argv) {
  using namespace quorix::load;
  Options o;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds")
      o.seconds = std::atoi(argv[++i]);
    else if (a == "--sessions")
      o.sessions = std::atoi(argv[++i]);
    else if (a == "--every")
      o.every = std::atoi(argv[++i]);
  }
  signal(SIGPIPE, SIG_IGN);
  if (qz::testing::HaproxyProcess::Binary().empty()) {
    std::printf("bench_several_servers: skipped, haproxy is not installed\n");
    return 0;
  }
  bool ok = true;
  try {
    if (LoadDatabase::PostgresAvailable())
      ok &= Compare(o, LoadDatabase::Engine::PostgreSQL, 3, Fault::Kill);
    else
      std::printf("\nseveral-servers (PostgreSQL): skipped, QUORIX_TEST_PG is not set\n");
    ok &= Compare(o, LoadDatabase::Engine::SQLite, 1, Fault::Stop);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_several_servers: %s\n", e.what());
    return 1;
  }
  return ok ? 0 : 1;
}
