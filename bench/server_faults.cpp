// The application server under load and under faults, as a separate process on loopback:
//   load          sessions opening the 100-row history for a fixed time, on SQLite and on
//                 PostgreSQL: errors, requests per second, latency percentiles, the server's
//                 memory and descriptors before, during and after
//   client-kill   a client process killed in the middle of its requests, many times: the
//                 server keeps serving and its descriptors come back to where they were
//   server-kill   the server SIGKILLed while a client applies deltas, many times, on SQLite
//                 and on PostgreSQL (QUORIX_TEST_PG): after every restart the database passes
//                 its integrity check and every delta is there whole or not at all
//   memory        one session sends 48 different statements of 4 MB and then ends, and calls of
//                 60 million nulls come with and without a session, on SQLite and on PostgreSQL:
//                 the server's memory before, after and after the logout stays within bounds
// Each run stops by itself. Exit status 1 when a check fails.
//
//   bench_server_faults [--only load|client-kill|server-kill|memory] [--seconds 60] [--sessions 50]
//                       [--client-kills 100] [--server-kills 50]
// Other arguments (those ./quorix bench passes to every benchmark) are ignored.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/cbor.h"
#include "data/wire_codec.h"
#include "load/load_client.h"
#include "load/load_database.h"
#include "load/server_process.h"
#include "network/http_connection.h"
#include "platform/error.h"

namespace quorix::load {
namespace {

struct Options {
  std::string only;
  int seconds = 60;
  int sessions = 50;
  int clientKills = 100;
  int serverKills = 50;
};

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls until `count()` is at most `target`, for up to `ms`; returns the last count.
template <typename Count>
int Settle(Count count, int target, int ms) {
  int n = count();
  for (int waited = 0; n > target && waited < ms; waited += 20) {
    Pause(20);
    n = count();
  }
  return n;
}

const char* EngineName(LoadDatabase::Engine engine) {
  return engine == LoadDatabase::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

bool RunLoad(const Options& o, LoadDatabase::Engine engine) {
  std::printf(
      "\n== load: %d sessions opening %d-row datasets for %d s over the network transport (%s)\n",
      o.sessions, LoadDatabase::kHistoryRows, o.seconds, EngineName(engine));
  LoadDatabase db(engine);
  ServerProcess server(QZ_BINARY, db.Target(), db.Home());
  // The sessions stand for as many offices; here they all come from the loopback address. Twice as
  // many: a client that reconnects when the server ends its kept connection must not find the old
  // connection still counted.
  server.AddSetting("connections_per_address", std::to_string(2 * o.sessions));
  server.Start();
  const long rssBefore = server.RssKiB();
  const int fdsBefore = server.OpenDescriptors();
  const int socketsBefore = server.OpenSockets();

  std::atomic<bool> stop{false};
  std::atomic<long> errors{0};
  std::vector<Latencies> latencies(static_cast<size_t>(o.sessions));
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  for (int i = 0; i < o.sessions; ++i) {
    threads.emplace_back([&, i] {
      // Every failure counts; the first few are told with when they happened.
      auto failed = [&](const char* what, const std::exception& e, long done) {
        if (errors++ < 5) {
          std::fprintf(stderr, "session %d, %s after %ld requests: %s\n", i, what, done, e.what());
        }
      };
      std::unique_ptr<NetworkAppServer> client;
      try {
        client = LoggedIn(server.Address());
      } catch (const std::exception& e) {
        failed("login", e, 0);
      }
      ++ready;
      if (!client) return;
      long done = 0;
      while (!stop) {
        const double t0 = NowUs();
        try {
          if (OpenHistory(*client) != static_cast<size_t>(LoadDatabase::kHistoryRows)) ++errors;
        } catch (const std::exception& e) {
          failed("open", e, done);
        }
        latencies[static_cast<size_t>(i)].Add(NowUs() - t0);
        ++done;
      }
    });
  }
  while (ready < o.sessions) Pause(5);
  const double start = NowUs();
  long rssDuring = 0;
  int fdsDuring = 0;
  while (NowUs() - start < o.seconds * 1e6) {
    Pause(250);
    rssDuring = std::max(rssDuring, server.RssKiB());
    fdsDuring = std::max(fdsDuring, server.OpenDescriptors());
  }
  stop = true;
  for (std::thread& t : threads) t.join();
  const double elapsed = (NowUs() - start) / 1e6;
  Latencies all;
  for (const Latencies& l : latencies) all.Merge(l);
  const int socketsAfter = Settle([&] { return server.OpenSockets(); }, socketsBefore, 5000);
  const int fdsAfter = server.OpenDescriptors();
  const long rssAfter = server.RssKiB();
  server.Stop();

  std::printf("requests %zu, errors %ld, %.0f requests/s\n", all.Count(), errors.load(),
              static_cast<double>(all.Count()) / elapsed);
  std::printf("latency p50 %.0f us, p95 %.0f us, p99 %.0f us, max %.0f us\n", all.Percentile(50),
              all.Percentile(95), all.Percentile(99), all.Percentile(100));
  std::printf("server RSS before %ld KiB, during (max) %ld KiB, after %ld KiB\n", rssBefore,
              rssDuring, rssAfter);
  std::printf(
      "server descriptors before %d, during (max) %d, after %d (sockets before %d, after %d; "
      "the rest are the pool's database connections)\n",
      fdsBefore, fdsDuring, fdsAfter, socketsBefore, socketsAfter);
  const bool ok = errors == 0 && all.Count() > 0 && socketsAfter <= socketsBefore;
  std::printf("load (%s): %s\n", EngineName(engine), ok ? "passed" : "FAILED");
  return ok;
}

bool RunClientKills(const Options& o) {
  std::printf(
      "\n== client-kill: a client process SIGKILLed in the middle of its requests, %d times\n",
      o.clientKills);
  LoadDatabase db(LoadDatabase::Engine::SQLite);
  ServerProcess server(QZ_BINARY, db.Target(), db.Home());
  server.Start();
  // The baseline after one client was served, so the pool's database connection is open.
  OpenHistory(*LoggedIn(server.Address()));
  const int baseline = Settle([&] { return server.OpenDescriptors(); }, 0, 200);
  const int socketsBaseline = server.OpenSockets();
  std::mt19937 random(14);
  int maxSeen = baseline;
  long served = 0;
  for (int k = 0; k < o.clientKills; ++k) {
    int ready[2];
    if (pipe(ready) != 0) throw Error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      try {
        auto client = LoggedIn(server.Address());
        (void)!write(ready[1], "x", 1);
        for (;;) OpenHistory(*client);
      } catch (...) {
      }
      _exit(1);
    }
    close(ready[1]);
    char c;
    (void)!read(ready[0], &c, 1);  // logged in: its requests are running now
    close(ready[0]);
    Pause(std::uniform_int_distribution<int>(1, 15)(random));
    maxSeen = std::max(maxSeen, server.OpenDescriptors());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The server still serves another client at once.
    auto probe = LoggedIn(server.Address());
    served += OpenHistory(*probe) == static_cast<size_t>(LoadDatabase::kHistoryRows);
  }
  const int after = Settle([&] { return server.OpenDescriptors(); }, baseline, 5000);
  const int socketsAfter = Settle([&] { return server.OpenSockets(); }, socketsBaseline, 5000);
  server.Stop();
  std::printf("kills %d, a new client served after each: %ld\n", o.clientKills, served);
  std::printf(
      "server descriptors baseline %d, most seen %d, after %d (sockets baseline %d, after %d; "
      "the rest are the pool's database connections)\n",
      baseline, maxSeen, after, socketsBaseline, socketsAfter);
  const bool ok = served == o.clientKills && socketsAfter <= socketsBaseline;
  std::printf("client-kill: %s\n", ok ? "passed" : "FAILED");
  return ok;
}

bool RunServerKills(const Options& o, LoadDatabase::Engine engine) {
  const char* name = EngineName(engine);
  std::printf("\n== server-kill: the server SIGKILLed during delta applies, %d times (%s)\n",
              o.serverKills, name);
  LoadDatabase db(engine);
  ServerProcess server(QZ_BINARY, db.Target(), db.Home());
  server.Start();
  std::mt19937 random(engine == LoadDatabase::Engine::SQLite ? 4 : 9);
  long acknowledged = 0, inFlightKept = 0, inFlightDropped = 0, bad = 0;
  for (int k = 0; k < o.serverKills; ++k) {
    const std::string code = "KILL" + std::to_string(k);
    std::atomic<int> acked{0};
    std::atomic<bool> writing{false};
    std::atomic<bool> killed{false};
    std::thread writer([&] {
      try {
        auto client = LoggedIn(server.Address());
        const DataPacket shape = client->GetRecords(kDeltaProvider, kDeltaShape, {});
        writing = true;
        for (int n = 0;; ++n) {
          const auto refused =
              client->ApplyUpdates(kDeltaProvider, kDeltaShape, Inserts(shape, code, n), 0);
          if (!refused.empty()) {
            std::fprintf(stderr, "delta refused: %s\n", refused[0].message.c_str());
            writing = true;
            return;
          }
          ++acked;
        }
      } catch (const std::exception& e) {
        // The server went away; anything else is a fault of the run itself.
        if (!killed)
          std::fprintf(stderr, "kill %d: the deltas stopped before the kill: %s\n", k, e.what());
        writing = true;
      }
    });
    while (!writing) Pause(1);
    Pause(std::uniform_int_distribution<int>(2, 40)(random));
    killed = true;
    server.Kill();
    writer.join();
    server.Start();

    const std::string integrity = db.IntegrityCheck();
    const QueryResult groups = db.Open()->Query(
        "SELECT RMT_DREP / 100, COUNT(*) FROM GN_DREPO WHERE FOR_DREP = ? GROUP BY RMT_DREP / 100 ORDER BY 1",
        {Variant(code)});
    bool whole = integrity == "ok";
    if (!whole) std::fprintf(stderr, "integrity check after kill %d: %s\n", k, integrity.c_str());
    for (size_t g = 0; g < groups.rows.size(); ++g) {
      if (groups.rows[g][0].AsInt64() != static_cast<int64_t>(g) ||
          groups.rows[g][1].AsInt64() != kDeltaRows) {
        std::fprintf(stderr, "kill %d: delta %s has %s of %d rows\n", k,
                     VarToStr(groups.rows[g][0]).c_str(), VarToStr(groups.rows[g][1]).c_str(),
                     kDeltaRows);
        whole = false;
      }
    }
    const int present = static_cast<int>(groups.rows.size());
    if (present < acked || present > acked + 1) {
      std::fprintf(stderr, "kill %d: %d deltas acknowledged, %d present\n", k, acked.load(),
                   present);
      whole = false;
    }
    acknowledged += acked;
    inFlightKept += present == acked + 1;
    inFlightDropped += present == acked;
    bad += !whole;
  }
  // The restarted server serves.
  const bool serves =
      OpenHistory(*LoggedIn(server.Address())) == static_cast<size_t>(LoadDatabase::kHistoryRows);
  server.Stop();
  std::printf(
      "kills %d: %ld deltas of %d rows acknowledged and all present; the delta in flight was "
      "committed whole %ld times and absent %ld times; half-applied or failed checks: %ld\n",
      o.serverKills, acknowledged, kDeltaRows, inFlightKept, inFlightDropped, bad);
  const bool ok = bad == 0 && serves;
  std::printf("server-kill (%s): %s\n", name, ok ? "passed" : "FAILED");
  return ok;
}

// A call of `method` with `count` nulls as its arguments, posted as it is: the client never
// builds them.
int PostNulls(const ServerProcess& server, const std::string& method, uint64_t count,
              const std::string& token) {
  cbor::Writer w;
  w.MapHead(3);
  w.Text("op"), w.Text("call");
  w.Text("method"), w.Text(method);
  w.Text("args"), w.ArrayHead(count);
  std::string body = w.Take();
  body.append(count, '\xF6');
  HttpConnection http("127.0.0.1", server.Port(), {});
  std::vector<std::pair<std::string, std::string>> headers;
  if (!token.empty()) headers.emplace_back("X-Quorix-Session", token);
  return http.Exchange("POST", "/rpc", headers, "application/cbor", body).status;
}

bool RunMemory(const Options&, LoadDatabase::Engine engine) {
  std::printf("\n== memory: 48 statements of 4 MB from one session, 60 million nulls (%s)\n",
              EngineName(engine));
  LoadDatabase db(engine);
  ServerProcess server(QZ_BINARY, db.Target(), db.Home());
  server.Start();
  const long before = server.RssKiB();
  long after = 0;
  {
    auto client = LoggedIn(server.Address());
    for (int i = 0; i < 48; ++i) {
      const std::string sql = "SELECT '" + std::string(4u << 20, static_cast<char>('a' + i % 26)) +
                              std::to_string(i) + "' AS A";
      client->GetRecords("DtsPTemporal", sql, {});
    }
    after = server.RssKiB();
  }
  const long loggedOut = server.RssKiB();
  const int sessionless = PostNulls(server, "ProgramLogin", 60'000'000, {});
  HttpConnection http("127.0.0.1", server.Port(), {});
  std::vector<Variant> args = {
      VarArrayOf({Variant("load"), Variant(LoadDatabase::kUser), Variant(LoadDatabase::kPassword),
                  Variant("D"), Variant(1), Variant("QZelmi"), Variant("127.0.0.1"),
                  Variant("DCOM")}),
      Variant(VariantArray(0, -1)), Variant(std::string())};
  const std::string token =
      http.Exchange("POST", "/rpc", {}, "application/cbor",
                    wire::EncodeRequest(wire::CallRequest{"ProgramLogin", args, {}}))
          .Header("X-Quorix-Session");
  const int withSession = PostNulls(server, "BuscarFechaServidor", 60'000'000, token);
  const long afterNulls = server.RssKiB();
  server.Stop();
  std::printf("resident memory: %ld MB before, %ld MB after the statements, %ld MB after the "
              "logout, %ld MB after the nulls (answered %d without a session, %d with one)\n",
              before / 1024, after / 1024, loggedOut / 1024, afterNulls / 1024, sessionless,
              withSession);
  // Generous bounds: what the caches keep is a few megabytes per connection.
  const bool ok = after - before < 160 * 1024 && loggedOut - before < 96 * 1024 &&
                  afterNulls - before < 160 * 1024 && sessionless == 413 && withSession == 413;
  std::printf("%s\n", ok ? "met" : "MISSED");
  return ok;
}

}  // namespace
}  // namespace quorix::load

int main(int argc, char** argv) {
  using namespace quorix::load;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto number = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (a == "--only" && i + 1 < argc)
      o.only = argv[++i];
    else if (a == "--seconds")
      o.seconds = number();
    else if (a == "--sessions")
      o.sessions = number();
    else if (a == "--client-kills")
      o.clientKills = number();
    else if (a == "--server-kills")
      o.serverKills = number();
  }
  signal(SIGPIPE, SIG_IGN);
  bool ok = true;
  try {
    // The runs that depend on the database run on both engines.
    auto onBoth = [&](const char* what, bool (*run)(const Options&, LoadDatabase::Engine)) {
      ok &= run(o, LoadDatabase::Engine::SQLite);
      if (LoadDatabase::PostgresAvailable()) {
        ok &= run(o, LoadDatabase::Engine::PostgreSQL);
      } else {
        std::printf("\n%s (PostgreSQL): skipped, QUORIX_TEST_PG is not set\n", what);
      }
    };
    if (o.only.empty() || o.only == "load") onBoth("load", RunLoad);
    if (o.only.empty() || o.only == "client-kill") ok &= RunClientKills(o);
    if (o.only.empty() || o.only == "server-kill") onBoth("server-kill", RunServerKills);
    if (o.only.empty() || o.only == "memory") onBoth("memory", RunMemory);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_server_faults: %s\n", e.what());
    return 1;
  }
  return ok ? 0 : 1;
}
