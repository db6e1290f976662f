// The dataset a maintenance grid stands on: contracts x 10 columns opened through the in-process
// bridge on SQLite and every field of every row read without moving the cursor, against its
// peer: the same SELECT read with the raw sqlite3 API on a connection opened as the server's.
// Memory per row is measured in a child process each (peak RSS growth over the rows). Then the
// client-side sort by a text column and the rows deleted one by one after it. At 10,000, 50,000
// and 100,000 rows, or the counts of --rows (`./quorix bench --scale`: 100,000 and 1,000,000).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench_bridge.h"
#include "bench_sqlite.h"
#include "bench_stats.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/user_admin.h"

namespace quorix {
namespace {

// Times and weighs two ways of reading the same contract rows, then times sorting and deleting
// them. The largest row count goes into MostRows() first, because Select() depends on it and
// Data() builds one shared database of that size on its first call. The memory figures are taken
// next in forked children, while the parent has not yet run a benchmark. The benchmarks then run
// size by size, and the summary finds their figures by function name and row count. kAsOf is the
// fixed date behind the generated rows and the server settings, so runs do not depend on today.
const TDateTime kAsOf = EncodeDate(2024, 12, 15);

// The largest row count of the run: the database holds that many contracts.
int& MostRows() {
  // Returned by reference so that main can replace the default before the database is built. A
  // change after that would leave Select() and the stored rows in disagreement.
  static int rows = 100000;
  return rows;
}

// The contracts with COD_EMPL <= rows; every contract without a condition.
std::string Select(int rows) {
  // The column order is a contract with PrintMemory(), which reads columns by position. With
  // 100,000 as the largest count, 10,000 rows gives "WHERE COD_EMPL <= 10000" and 100,000 gives no
  // condition.
  return "SELECT COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_CARG, COD_CCOS, COD_NIV1, FEC_INGR, "
         "SAL_BASI, ACT_USUA FROM NM_CONTR" +
         (rows < MostRows() ? " WHERE COD_EMPL <= " + std::to_string(rows) : std::string());
}

// A company with MostRows() contracts.
class BenchDatabase {
 public:
  // Employees are numbered from 1 to MostRows() with one contract apiece, which is why a bound on
  // COD_EMPL selects exactly that many rows.
  BenchDatabase() {
    const int rows = MostRows();
    std::unique_ptr<Database> db = OpenDatabase(Path());
    Migrate(*db);
    // One transaction holds the whole load; committing insert by insert would make building
    // 100,000 contracts far slower.
    db->Begin(TxMode::ReadWrite);
    db->Execute(
        "INSERT INTO GN_EMPRE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, INI_EMPR, NOM_EMPR, "
        "NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES ('QZADMIN', ?, 'A', 1, 'B', 'Bench', 1, 57, 'S')",
        {Variant(kAsOf)});
    // The fixed start makes the generated values the same in each run, so figures from two runs
    // compare the same data.
    uint32_t seed = 12345;
    for (int i = 1; i <= rows; ++i) {
      // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The first step gives
      // 3554416254, hence job CARGO04438 (seed >> 8 is 13884438, modulo 40000 is 4438), 354 for
      // COD_CCOS, 6 for COD_NIV1 and a salary of 2625.4.
      seed = seed * 1103515245u + 12345u;
      char job[16];
      // The shift drops the low bits, which repeat quickly in a generator of this kind. Zero
      // padding keeps each code at ten characters, and with 40,000 possible codes a larger table
      // has ties in the sort.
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
    // Session logs in with this same user, password and company number, so they have to change
    // together.
    AddUser(*db, "BENCH", "Bench", "bench-pass-1", HashCost::Minimal);
    GrantCompany(*db, "BENCH", 1, "C", "SSSSSSSSS");
  }
  const std::string& Path() const { return file_.Path(); }

 private:
  bench::ScratchDatabase file_{"quorix-dataset-bench"};
};

// Built on the first call and kept until the process ends, so that building is paid for once and
// the readers share one file.
BenchDatabase& Data() {
  static BenchDatabase data;
  return data;
}

// A logged-in bridge connection.
struct Session {
  // Declared before the connection so that it is destroyed after it: members go in reverse order.
  std::unique_ptr<ApplicationServer> server;
  SDCOMConnection connection{"DCOMCnction"};

  // Starts a server on the shared database and logs in. A non-empty answer from LogIn is the
  // reason for a refusal and becomes an exception, so a constructed Session is ready to open data
  // sets.
  Session()
      : server(std::make_unique<ApplicationServer>(Data().Path(), bench::BenchSettings(kAsOf))) {
    const std::string refused = bench::LogIn(connection, *server, "BENCH", "bench-pass-1", 1);
    if (!refused.empty()) throw Error("bench login refused: " + refused);
  }

  // The contracts with COD_EMPL <= rows, open.
  std::unique_ptr<SClientDataSet> Open(int rows) {
    // The data set is given the address of this session's connection, so the session has to
    // outlive it. The callers declare the session first for that reason.
    auto ds = std::make_unique<SClientDataSet>("QryContratos");
    ds->SetRemoteServer(&connection);
    ds->ProviderName = "DtsPTemporal";
    ds->SMainTable = "NM_CONTR";
    ds->AutoApply = false;
    ds->SQL().Add(Select(rows));
    ds->Open();
    return ds;
  }
};

// What reading a value costs at least: look at it.
struct Checksum {
  // Numbers add up by value, texts by byte length, and nulls are counted. Both readers fill the
  // same sums, and PrintMemory() also uses the text total as the raw size of the texts.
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

// Collects the field pointers once, so the loop over the rows does not look fields up by index
// again. RowValue takes the row number, which leaves the cursor where it was.
Checksum ReadEveryRow(const TDataSet& ds) {
  Checksum sum;
  std::vector<const TField*> fields;
  for (int f = 0; f < ds.FieldCount(); ++f) fields.push_back(&ds.Fields(f));
  const int rows = ds.RowCount();
  for (int r = 0; r < rows; ++r)
    for (const TField* f : fields) sum.Add(ds.RowValue(r, *f));
  return sum;
}

sqlite3* OpenAsTheServer() { return bench::OpenAsTheServer(Data().Path()); }

// Prepares and finalizes the statement inside the call, so the timed peer pays for compiling the
// SELECT on each pass and not just for stepping through it.
Checksum ReadWithSqlite(sqlite3* db, int rows) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, Select(rows).c_str(), -1, &st, nullptr);
  Checksum sum;
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: ++sum.nulls; break;
        case SQLITE_TEXT:
          // Asked for before the length, so that the byte count is that of the UTF-8 text.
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
  const int rows = static_cast<int>(state.range(0));
  // The server start and the login happen before the loop and stay out of the time; opening the
  // data set is inside it.
  Session s;
  for (auto _ : state) {
    auto ds = s.Open(rows);
    const Checksum sum = ReadEveryRow(*ds);
    state.PauseTiming();  // freeing the rows is not part of reading them (the peer keeps none)
    if (ds->RecordCount() != rows) state.SkipWithError("the dataset did not read every row");
    benchmark::DoNotOptimize(sum);
    ds.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void ReadWithTheSqliteApi(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  // Opened outside the loop, as the bridge benchmark logs in outside its own.
  sqlite3* db = OpenAsTheServer();
  for (auto _ : state) benchmark::DoNotOptimize(ReadWithSqlite(db, rows));
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * rows);
}

void SortByText(benchmark::State& state) {
  Session s;
  auto ds = s.Open(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ds->SetSortOrder({{"COD_CARG"}});
    state.PauseTiming();
    // Dropping the order while the clock is stopped lets the next iteration sort from the unsorted
    // state again.
    ds->SetSortOrder({});
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void DeleteEveryRowAfterTheSort(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    // Opening, sorting and moving to the first row are set up with the clock stopped, which leaves
    // the delete loop as the timed part.
    state.PauseTiming();
    auto ds = s.Open(static_cast<int>(state.range(0)));
    ds->SetSortOrder({{"COD_CARG"}});
    ds->First();
    state.ResumeTiming();
    while (!ds->IsEmpty()) ds->Delete();
    state.PauseTiming();
    // Deletes are expected to stay in the change log because Open() turns AutoApply off: 10,000
    // rows must leave 10,000 changes.
    if (ds->ChangeCount() != state.range(0)) state.SkipWithError("not every row was deleted");
    ds.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- memory per row, each reader in a child process of its own ----------------------------

long StatusKb(const char* key) {
  // The key carries its colon and must start the line. For "VmRSS:   2048 kB" the conversion skips
  // the blanks, stops at the unit and gives 2048; a key that is not found gives 0.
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
  // A child per reader keeps one reader's heap from being reused by the other, which would hide
  // its growth. If the fork fails, the code below finds the pipe at its end and returns -1.
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fd[0]);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    // Read after the reset, so that the peak and the base start from the same size. A base of
    // 50,000 kB and a peak of 80,000 kB give 30,720,000 bytes, even if load() has freed its rows
    // by then.
    const long before = StatusKb("VmRSS:");
    load();
    const long growth = (StatusKb("VmHWM:") - before) * 1024;
    if (write(pipe_fd[1], &growth, sizeof growth) != sizeof growth) _exit(1);
    // Leaves without running static destructors or flushing output buffers, both of which belong
    // to the parent.
    _exit(0);
  }
  // The parent must drop its own write end, or the read below would wait forever for a child that
  // died without writing.
  close(pipe_fd[1]);
  long growth = -1;
  if (read(pipe_fd[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(pipe_fd[0]);
  waitpid(pid, nullptr, 0);
  return growth;
}

// The rows as a plain reader keeps them: one typed member per column.
struct PlainRow {
  // The rows are filled by position, in the order of these members and not of the SELECT: columns
  // 0, 2, 5, 6, then 1, 7, 8, then 3, 4, 9.
  int64_t codEmpr, nroCont, codCcos, codNiv1;
  double codEmpl, fecIngr, salBasi;
  std::string indActi, codCarg, actUsua;
};

void PrintMemory() {
  const int rows = MostRows();
  size_t raw = 0;
  {
    // This first use builds the database in the parent, so the children inherit it ready and its
    // construction is not part of their growth. The connection is closed again before the forks,
    // since SQLite connections must not cross one.
    sqlite3* db = OpenAsTheServer();
    const Checksum sum = ReadWithSqlite(db, rows);
    sqlite3_close(db);
    // That is 56 bytes of numbers plus the text bytes: 1 for 'A', 10 for the job code and 6 for
    // NOMINA make about 73 bytes a row.
    raw = sum.texts + 7 * sizeof(double) * rows;  // seven numbers and three texts a row
  }
  // The growth includes the server and the session, not just the rows; over few rows that fixed
  // part weighs more.
  const long dataset = PeakGrowth([rows] {
    Session s;
    auto ds = s.Open(rows);
    benchmark::DoNotOptimize(ReadEveryRow(*ds));
  });
  const long peer = PeakGrowth([rows] {
    sqlite3* db = OpenAsTheServer();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, Select(rows).c_str(), -1, &st, nullptr);
    // Grows without a reserve, so the peak can include the moment when the old and the new buffer
    // both exist.
    std::vector<PlainRow> kept;
    auto text = [&](int i) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
      kept.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 2),
                      sqlite3_column_int64(st, 5), sqlite3_column_int64(st, 6),
                      sqlite3_column_double(st, 1), sqlite3_column_double(st, 7),
                      sqlite3_column_double(st, 8), text(3), text(4), text(9)});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(kept.data());
  });
  const double perRaw = static_cast<double>(raw) / rows;
  std::printf(
      "\nmemory per row (peak RSS growth / %d rows): dataset %.0f bytes, sqlite3 reader keeping plain rows "
      "%.0f bytes, raw data %.0f bytes; dataset / reader %.2fx, dataset / raw %.2fx\n",
      rows, dataset / double(rows), peer / double(rows), perRaw, double(dataset) / double(peer),
      dataset / double(rows) / perRaw);
}

void PrintSummary(const bench::MedianReporter& r, const std::vector<int>& counts) {
  std::printf("\nmedians of ten repetitions (fastest-slowest):\n");
  for (int rows : counts) {
    const std::string n = "/" + std::to_string(rows);
    const bench::Figure bridge = r.Find("OpenAndReadThroughTheBridge" + n);
    const bench::Figure peer = r.Find("ReadWithTheSqliteApi" + n);
    // A benchmark filtered out on the command line has no figure, and its comparison is then left
    // out.
    if (bridge.Ok() && peer.Ok())
      std::printf("open %d rows x 10 columns through the bridge and read every field: %s; the "
                  "same SELECT read with sqlite3: %s; ratio %s\n",
                  rows, bench::Describe(bridge).c_str(), bench::Describe(peer).c_str(),
                  bench::Times(bridge.median / peer.median).c_str());
  }
  for (const char* name : {"SortByText", "DeleteEveryRowAfterTheSort"}) {
    for (int rows : counts) {
      const bench::Figure f = r.Find(std::string(name) + "/" + std::to_string(rows));
      if (f.Ok())
        std::printf("%s at %d rows: %s, %.3f us a row\n", name, rows, bench::Describe(f).c_str(),
                    f.median / rows);
    }
    const int least = counts.front(), most = counts.back();
    const bench::Figure a = r.Find(std::string(name) + "/" + std::to_string(least));
    const bench::Figure b = r.Find(std::string(name) + "/" + std::to_string(most));
    if (!a.Ok() || !b.Ok() || most <= least) continue;
    const double growth = b.median / a.median;
    // The target is meant for a tenfold step. From 10,000 to 100,000 rows linear work takes 10
    // times as long and n log n work 12.5 times, both within 15, while quadratic work would take
    // 100 times.
    if (most == 10 * least)
      std::printf("%s: %d to %d rows takes %s\n", name, least, most,
                  bench::Against(growth, "<=", 15).c_str());
    else
      std::printf("%s: %d to %d rows takes %.2fx\n", name, least, most, growth);
  }
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  // Takes --rows out before the benchmark library sees the arguments, which would otherwise be
  // reported as unrecognized.
  std::vector<int> counts = quorix::bench::RowCounts(argc, argv, {10000, 50000, 100000});
  // The largest count is read from the back here, and the summary takes the smallest from the
  // front.
  std::sort(counts.begin(), counts.end());
  quorix::MostRows() = counts.back();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorix::PrintMemory();
  for (int rows : counts) {
    // These names are the keys PrintSummary() looks up, so a renamed benchmark has to be renamed
    // there too.
    for (const auto& [name, fn] :
         {std::pair{"OpenAndReadThroughTheBridge", &quorix::OpenAndReadThroughTheBridge},
          std::pair{"ReadWithTheSqliteApi", &quorix::ReadWithTheSqliteApi},
          std::pair{"SortByText", &quorix::SortByText},
          std::pair{"DeleteEveryRowAfterTheSort", &quorix::DeleteEveryRowAfterTheSort}}) {
      quorix::bench::RepeatedOnRows(name, fn, rows);
    }
  }
  quorix::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  quorix::PrintSummary(reporter, counts);
  benchmark::Shutdown();
  return 0;
}
