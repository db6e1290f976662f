// A write that applies once ("EjecutarSQL" with a request id: the look for an answer recorded
// for the id, and the answer written in the write's own transaction) against the same write
// without an id, in alternating rounds on one connection of the server in this process, on
// SQLite and on the PostgreSQL of QUORIX_TEST_PG. The ratio is the median of the rounds' ratios;
// target: the record costs at most half of the write (ratio <= 1.5).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "load/load_client.h"
#include "load/load_database.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/server_connection.h"

namespace quorix::load {
namespace {

constexpr int kRounds = 31;
constexpr int kWritesPerRound = 40;

// Microseconds of one round of writes; with ids when `once`.
double Round(ServerConnection& connection, bool once, int& next) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kWritesPerRound; ++i) {
    connection.requestId = once ? "w-" + std::to_string(next++) : std::string();
    std::vector<Variant> args = {
        VarArrayOf({Variant("UPDATE IG_HVARI SET MET_MINI = MET_MINI + 1 WHERE COD_EMPR = 1 AND "
                            "COD_VARI = 'LOAD' AND VAL_VARI = 0")}),
        Variant(VariantArray(0, -1)), Variant(std::string())};
    if (connection.CallMethod("EjecutarSQL", args).AsInteger() != 0 ||
        args[1].AsArray()[0].AsInt64() != 1)
      throw Error("EjecutarSQL: " + VarToStr(args[2]));
  }
  connection.requestId.clear();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

bool Run(LoadDatabase::Engine engine, const char* name) {
  LoadDatabase db(engine);
  ServerSettings settings;
  settings.hashCost = HashCost::Minimal;
  settings.sleep = [](int) {};
  ApplicationServer server(db.Target(), std::move(settings));
  auto connection = server.NewConnection();
  LogIn(*connection, "BRIDGE");
  int next = 0;
  Round(*connection, true, next);  // warms the statements of both
  Round(*connection, false, next);
  std::vector<double> ratios, plain, once;
  for (int r = 0; r < kRounds; ++r) {
    const double p = Round(*connection, false, next);
    const double o = Round(*connection, true, next);
    plain.push_back(p / kWritesPerRound);
    once.push_back(o / kWritesPerRound);
    ratios.push_back(o / p);
  }
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const double ratio = median(ratios);
  const bool met = ratio <= 1.5;
  std::printf("%s: a write %.0f us, applied once %.0f us, ratio %.2f (target <= 1.50): %s\n", name,
              median(plain), median(once), ratio, met ? "met" : "MISSED");
  return met;
}

}  // namespace
}  // namespace quorix::load

int main() {
  using quorix::load::LoadDatabase;
  bool ok = quorix::load::Run(LoadDatabase::Engine::SQLite, "SQLite");
  if (LoadDatabase::PostgresAvailable())
    ok = quorix::load::Run(LoadDatabase::Engine::PostgreSQL, "PostgreSQL") && ok;
  return ok ? 0 : 1;
}
