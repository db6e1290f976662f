// The dataset a maintenance grid stands on. 100,000 contracts x 10 columns opened through the
// in-process bridge on SQLite and every field of every row read without moving the cursor,
// against its peer: the same SELECT read with the raw sqlite3 API. Memory per row is measured in
// a child process each (peak RSS growth over the rows). Then the client-side sort by a text
// column and the rows deleted one by one after it, at 10,000, 50,000 and 100,000 rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench_bridge.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/user_admin.h"

namespace quorix {
namespace {

constexpr int kRows = 100000;
const TDateTime kAsOf = EncodeDate(2024, 12, 15);
const char* kSelect =
    "SELECT COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_CARG, COD_CCOS, COD_NIV1, FEC_INGR, SAL_BASI, ACT_USUA "
    "FROM NM_CONTR";

// A company with kRows contracts.
class BenchDatabase {
 public:
  BenchDatabase() {
    std::unique_ptr<Database> db = OpenDatabase(Path());
    Migrate(*db);
    db->Begin(TxMode::ReadWrite);
    db->Execute(
        "INSERT INTO GN_EMPRE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, INI_EMPR, NOM_EMPR, "
        "NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES ('QZADMIN', ?, 'A', 1, 'B', 'Bench', 1, 57, 'S')",
        {Variant(kAsOf)});
    uint32_t seed = 12345;
    for (int i = 1; i <= kRows; ++i) {
      seed = seed * 1103515245u + 12345u;
      char job[16];
      std::snprintf(job, sizeof job, "CARGO%05u", (seed >> 8) % 40000);
      db->Execute("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL) VALUES (1, ?)",
                  {Variant(static_cast<double>(i))});
      db->Execute(
          "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_CARG, COD_CCOS, COD_NIV1, "
          "FEC_INGR, SAL_BASI, ACT_USUA) VALUES (1, ?, 1, 'A', ?, ?, ?, ?, ?, 'NOMINA')",
          {Variant(static_cast<double>(i)), Variant(std::string(job)),
           Variant(static_cast<int>(seed % 900)), Variant(static_cast<int>(seed % 37)),
           Variant(kAsOf - (seed % 5000)), Variant(1000.0 + (seed % 100000) / 10.0)});
    }
    db->Commit();
    AddUser(*db, "BENCH", "Bench", "bench-pass-1", HashCost::Minimal);
    GrantCompany(*db, "BENCH", 1, "C", "SSSSSSSSS");
  }
  const std::string& Path() const { return file_.Path(); }

 private:
  bench::ScratchDatabase file_{"quorix-dataset-bench"};
};

BenchDatabase& Data() {
  static BenchDatabase data;
  return data;
}

// A logged-in bridge connection.
struct Session {
  std::unique_ptr<ApplicationServer> server;
  SDCOMConnection connection{"DCOMCnction"};

  Session()
      : server(std::make_unique<ApplicationServer>(Data().Path(), bench::BenchSettings(kAsOf))) {
    const std::string refused = bench::LogIn(connection, *server, "BENCH", "bench-pass-1", 1);
    if (!refused.empty()) throw Error("bench login refused: " + refused);
  }

  // The contracts with COD_EMPL <= rows, open.
  std::unique_ptr<SClientDataSet> Open(int rows) {
    auto ds = std::make_unique<SClientDataSet>("QryContratos");
    ds->SetRemoteServer(&connection);
    ds->ProviderName = "DtsPTemporal";
    ds->SMainTable = "NM_CONTR";
    ds->AutoApply = false;
    ds->SQL().Add(std::string(kSelect) +
                  (rows < kRows ? " WHERE COD_EMPL <= " + std::to_string(rows) : ""));
    ds->Open();
    return ds;
  }
};

// What reading a value costs at least: look at it.
struct Checksum {
  double numbers = 0;
  size_t texts = 0;
  size_t nulls = 0;
  void Add(const Variant& v) {
    switch (v.Type()) {
      case VarType::Null: ++nulls; break;
      case VarType::Text: texts += v.IfText()->size(); break;
      default: numbers += v.AsDouble();
    }
  }
};

Checksum ReadEveryRow(const TDataSet& ds) {
  Checksum sum;
  std::vector<const TField*> fields;
  for (int f = 0; f < ds.FieldCount(); ++f) fields.push_back(&ds.Fields(f));
  const int rows = ds.RowCount();
  for (int r = 0; r < rows; ++r)
    for (const TField* f : fields) sum.Add(ds.RowValue(r, *f));
  return sum;
}

Checksum ReadWithSqlite(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
  Checksum sum;
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: ++sum.nulls; break;
        case SQLITE_TEXT:
          sqlite3_column_text(st, i);
          sum.texts += static_cast<size_t>(sqlite3_column_bytes(st, i));
          break;
        case SQLITE_INTEGER: sum.numbers += static_cast<double>(sqlite3_column_int64(st, i)); break;
        default: sum.numbers += sqlite3_column_double(st, i);
      }
    }
  }
  sqlite3_finalize(st);
  return sum;
}

void OpenAndReadThroughTheBridge(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    auto ds = s.Open(kRows);
    const Checksum sum = ReadEveryRow(*ds);
    state.PauseTiming();  // freeing the rows is not part of reading them (the peer keeps none)
    if (ds->RecordCount() != kRows) state.SkipWithError("the dataset did not read every row");
    benchmark::DoNotOptimize(sum);
    ds.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void ReadWithTheSqliteApi(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Data().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(ReadWithSqlite(db));
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void SortByText(benchmark::State& state) {
  Session s;
  auto ds = s.Open(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ds->SetSortOrder({{"COD_CARG"}});
    state.PauseTiming();
    ds->SetSortOrder({});
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void DeleteEveryRowAfterTheSort(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    state.PauseTiming();
    auto ds = s.Open(static_cast<int>(state.range(0)));
    ds->SetSortOrder({{"COD_CARG"}});
    ds->First();
    state.ResumeTiming();
    while (!ds->IsEmpty()) ds->Delete();
    state.PauseTiming();
    if (ds->ChangeCount() != state.range(0)) state.SkipWithError("not every row was deleted");
    ds.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- memory per row, each reader in a child process of its own ----------------------------

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

// Runs `load` in a child and returns the growth of its peak RSS in bytes (-1 on failure).
template <typename Load>
long PeakGrowth(Load load) {
  int pipe_fd[2];
  if (pipe(pipe_fd) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fd[0]);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = StatusKb("VmRSS:");
    load();
    const long growth = (StatusKb("VmHWM:") - before) * 1024;
    if (write(pipe_fd[1], &growth, sizeof growth) != sizeof growth) _exit(1);
    _exit(0);
  }
  close(pipe_fd[1]);
  long growth = -1;
  if (read(pipe_fd[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(pipe_fd[0]);
  waitpid(pid, nullptr, 0);
  return growth;
}

// The rows as a plain reader keeps them: one typed member per column.
struct PlainRow {
  int64_t codEmpr, nroCont, codCcos, codNiv1;
  double codEmpl, fecIngr, salBasi;
  std::string indActi, codCarg, actUsua;
};

void PrintMemory() {
  Data();
  size_t raw = 0;
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Data().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const Checksum sum = ReadWithSqlite(db);
    sqlite3_close(db);
    raw = sum.texts + 7 * sizeof(double) * kRows;  // seven numbers and three texts a row
  }
  const long dataset = PeakGrowth([] {
    Session s;
    auto ds = s.Open(kRows);
    benchmark::DoNotOptimize(ReadEveryRow(*ds));
  });
  const long peer = PeakGrowth([] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Data().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    std::vector<PlainRow> rows;
    auto text = [&](int i) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
      rows.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 2),
                      sqlite3_column_int64(st, 5), sqlite3_column_int64(st, 6),
                      sqlite3_column_double(st, 1), sqlite3_column_double(st, 7),
                      sqlite3_column_double(st, 8), text(3), text(4), text(9)});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows.data());
  });
  const double perRaw = static_cast<double>(raw) / kRows;
  std::printf(
      "\nmemory per row (peak RSS growth / %d rows): dataset %.0f bytes, sqlite3 reader keeping plain rows "
      "%.0f bytes, raw data %.0f bytes; dataset / reader %.2fx, dataset / raw %.2fx\n",
      kRows, dataset / double(kRows), peer / double(kRows), perRaw, double(dataset) / double(peer),
      dataset / double(kRows) / perRaw);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) ms_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void PrintSummary() const {
    const double bridge = Find("OpenAndReadThroughTheBridge"), peer = Find("ReadWithTheSqliteApi");
    if (bridge > 0 && peer > 0)
      std::printf(
          "\nopen %d rows x 10 columns through the bridge and read every field: %.1f ms; the same "
          "SELECT read with sqlite3: %.1f ms; ratio %.2fx\n",
          kRows, bridge, peer, bridge / peer);
    for (const char* name : {"SortByText", "DeleteEveryRowAfterTheSort"}) {
      const double t10 = Find(std::string(name) + "/10000"),
                   t100 = Find(std::string(name) + "/100000");
      const double t50 = Find(std::string(name) + "/50000");
      if (t10 > 0 && t100 > 0)
        std::printf(
            "%s: %.2f / %.2f / %.2f ms at 10k / 50k / 100k rows; per row %.3f / %.3f / %.3f us "
            "(100k / 10k = %.1fx for 10x the rows)\n",
            name, t10, t50, t100, t10 * 1000 / 10000, t50 * 1000 / 50000, t100 * 1000 / 100000,
            t100 / t10);
    }
  }

 private:
  // The time of the run named `name` (after the namespace, up to a '/' that follows).
  double Find(const std::string& name) const {
    const std::string full = "quorix::" + name;
    for (const auto& [n, ms] : ms_)
      if (n.rfind(full, 0) == 0 && (n.size() == full.size() || n[full.size()] == '/')) return ms;
    return 0;
  }
  std::map<std::string, double> ms_;
};

}  // namespace
}  // namespace quorix

BENCHMARK(quorix::OpenAndReadThroughTheBridge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::ReadWithTheSqliteApi)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::SortByText)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(quorix::DeleteEveryRowAfterTheSort)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorix::PrintMemory();
  quorix::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
