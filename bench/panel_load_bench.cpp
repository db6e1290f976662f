// The panel's history load of 5,000 permitted variables through the in-process bridge on
// SQLite, against its peer: the two history queries of every row run directly on the
// database. Also the in-memory sort and grid texts, which never go back to the server.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench_bridge.h"
#include "engine/dtm_zelmi.h"
#include "panel/logic/dtm_zelmi_source.h"
#include "panel/logic/panel_controller.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/secrets.h"
#include "server/user_admin.h"
#include "session/application.h"

namespace quorix {
namespace {

// Variables in the database, and also the row count each load must show and the divisor of every
// per-row figure.
constexpr int kRows = 5000;
// The reference date for both the data and the server's settings: the history rows end before it,
// so a query up to this date finds all of them.
const TDateTime kAsOf = EncodeDate(2024, 12, 15);

// A view that draws nothing, so the benchmarks time the controller and its data source without any
// widgets. It keeps only the size of the last grid written, which the load benchmarks compare with
// kRows.
class NullView : public IPanelView {
 public:
  void MostrarCarga() override {}
  void IniciarCarga(int) override {}
  void AvanzarCarga() override {}
  void OcultarCarga() override {}
  void ProcesarMensajes() override {}
  void EscribirGrilla(const std::vector<FilaGrilla>& rows) override { written = rows.size(); }
  void HabilitarGraf(bool) override {}
  void HabilitarComparar(bool) override {}
  void CaptionOnLine(const std::string&) override {}
  size_t written = 0;
};

// Pads the number to five digits, so 42 becomes VAR00042. Setup and the direct queries both build
// their codes here and so name the same variables.
std::string Code(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "VAR%05d", i);
  return buf;
}

// A company with kRows permitted panel variables and three history rows each.
class BenchDatabase {
 public:
  BenchDatabase() {
    std::unique_ptr<Database> db = OpenDatabase(Path());
    Migrate(*db);
    const Variant now(kAsOf);
    // One transaction covers all 25,001 inserts: the company, then five rows for each variable. A
    // commit per insert would make SQLite sync to disk each time and the setup would be far
    // slower.
    db->Begin(TxMode::ReadWrite);
    db->Execute(
        "INSERT INTO GN_EMPRE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, INI_EMPR, NOM_EMPR, "
        "NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES ('QZADMIN', ?, 'A', 1, 'B', 'Bench', 1, 57, 'S')",
        {now});
    // The minimum goal runs from 10 to 16 and the satisfactory one from 20 to 24, so the first is
    // below the second in every row. The nature cycles through P, N and U.
    for (int i = 0; i < kRows; ++i) {
      const Variant code(Code(i));
      db->Execute(
          "INSERT INTO IG_VARIA (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_VARI, NOM_VARI, "
          "FOR_VARV, SQL_BASE, NOM_PROC, TFR_MEDI, FRE_MEDI, VAR_MENU, MET_MINI, MET_SATI, "
          "NAT_VARI, INI_MODU, UNI_MEDI, EST_VARI) VALUES ('QZADMIN', ?, 'A', 1, ?, ?, NULL, "
          "NULL, NULL, 'M', 1, 'S', ?, ?, ?, 'NM', 'UN', 'A')",
          {now, code, Variant("Variable " + std::to_string(i)), Variant(10.0 + i % 7),
           Variant(20.0 + i % 5),
           Variant(i % 3 == 0   ? "P"
                   : i % 3 == 1 ? "N"
                                : "U")});
      // Three adjoining periods of 31 days, newest first: k = 0 covers 14 November to 14 December
      // 2024, k = 1 covers 14 October to 13 November. Values run from 0 to 49, on both sides of
      // the goals; i = 10, k = 1 gives 83 % 50 = 33.
      for (int k = 0; k < 3; ++k) {
        db->Execute(
            "INSERT INTO IG_HVARI (COD_EMPR, COD_VARI, FEC_INIC, FEC_FINA, VAL_VARI, ACT_USUA, "
            "ACT_HORA, ACT_ESTA, RMT_NIVE, MET_MINI, MET_SATI) VALUES (1, ?, ?, ?, ?, "
            "'QZADMIN', ?, 'A', 0, NULL, NULL)",
            {code, Variant(kAsOf - 31.0 * (k + 1)), Variant(kAsOf - 31.0 * k - 1),
             Variant(static_cast<double>((i * 7 + k * 13) % 50)), now});
      }
      // Permits the variable to BENCH, the user added below and the one Session logs in as. The
      // three names have to agree.
      db->Execute(
          "INSERT INTO IG_PINDM (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_VAIN, COD_USUA, "
          "TIP_PERM) VALUES ('QZADMIN', ?, 'A', 1, ?, 'BENCH', 'V')",
          {now, code});
    }
    db->Commit();
    AddUser(*db, "BENCH", "Bench", "bench-pass-1", HashCost::Minimal);
    GrantCompany(*db, "BENCH", 1, "C", "SSSSSNNNN");
  }
  const std::string& Path() const { return file_.Path(); }

 private:
  // Initialised before the constructor body runs, which is why Path() can already be used there.
  bench::ScratchDatabase file_{"quorix-panel-bench"};
};

// Every benchmark shares this one database, built on the first call and outside the timed loops.
BenchDatabase& Data() {
  static BenchDatabase data;
  return data;
}

// The load as it was before it read the values ahead: every getter asks the server.
class PerRowSource : public DtmZelmiPanelSource {
 public:
  using DtmZelmiPanelSource::DtmZelmiPanelSource;
  // Emptying this step is the only difference from the base class, so the gap between the two load
  // benchmarks is what reading ahead saves.
  void BeginLoad(bool) override {}
};

// A logged-in client with its panel, wired to an in-process server. The order of the members
// matters: the source refers to dtm and app, and the panel to the source and the view, so each is
// declared after what it uses and destroyed before it.
struct Session {
  std::unique_ptr<ApplicationServer> server;
  TApplication app;  // owns the current company
  // The reader captures this and asks for the tag at each call, so it sees the company set later
  // in the constructor. It also means a Session must stay at the address where it was built.
  TDtmZelmi dtm{SessionReaders{[this] { return app.Tag(); }, [] { return std::string("BENCH"); }}};
  std::unique_ptr<DtmZelmiPanelSource> source;
  NullView view;
  std::unique_ptr<PanelController> panel;

  explicit Session(bool perRow = false) {
    server = std::make_unique<ApplicationServer>(Data().Path(), bench::BenchSettings(kAsOf));
    // An empty text means the login was accepted; anything else is the reason for the refusal and
    // stops the benchmark with an exception.
    const std::string refused =
        bench::LogIn(dtm.DCOMCnction(), *server, "BENCH", "bench-pass-1", 1);
    if (!refused.empty()) throw Error("bench login refused: " + refused);
    // Company 1 is the one BenchDatabase inserts and grants to the user.
    app.SetTag(1);
    auto noHostParameters = [](int) { return std::string(); };
    source = perRow ? std::make_unique<PerRowSource>(dtm, app, "QZelmi", noHostParameters)
                    : std::make_unique<DtmZelmiPanelSource>(dtm, app, "QZelmi", noHostParameters);
    panel = std::make_unique<PanelController>(*source, view, NumberFormat());
  }
};

void PanelHistoryLoad(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    s.panel->CargarDatos();
    if (s.view.written != kRows) state.SkipWithError("the panel did not list every row");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void PanelHistoryLoadPerRow(benchmark::State& state) {
  Session s(true);
  for (auto _ : state) {
    s.panel->CargarDatos();
    if (s.view.written != kRows) state.SkipWithError("the panel did not list every row");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The floor the panel load is measured against. Both queries of a variable are the same and return
// its three rows, so an iteration adds 5,000 * 6 = 30,000 to seen.
void TwoHistoryQueriesDirect(benchmark::State& state) {
  std::unique_ptr<Database> db = OpenDatabase(Data().Path());
  const std::string sql =
      "SELECT * FROM IG_HVARI WHERE COD_EMPR = 1 AND COD_VARI = ? AND FEC_FINA <= ? "
      "ORDER BY FEC_FINA DESC";
  size_t seen = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      const Variant code(Code(i));
      seen += db->Query(sql, {code, Variant(kAsOf)}).rows.size();
      seen += db->Query(sql, {code, Variant(kAsOf)}).rows.size();
    }
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void SortAndGridTexts(benchmark::State& state) {
  Session s;
  // The load happens once, before the timing, and the loop then sorts data already in memory.
  s.panel->CargarDatos();
  int column = 0;
  for (auto _ : state) {
    s.panel->OrdenarPorColumna(column);
    // Moves through columns 0 to 9 and back to 0, so the time is an average over ten sort columns.
    column = (column + 1) % 10;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Prints the usual table and keeps the time per row of each benchmark for PrintSummary, which must
// be called after the run. Aggregates are passed over, and a later repetition replaces an earlier
// one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        // Every benchmark here reports milliseconds.
        perRowUs_[run.benchmark_name()] = run.GetAdjustedRealTime() * 1000.0 / kRows;
      }
    }
  }
  void PrintSummary() const {
    // The slash keeps this from matching PanelHistoryLoadPerRow as well. It relies on the
    // "/iterations:3" that the fixed iteration count adds to the name.
    const auto load = Find("PanelHistoryLoad/");
    const auto perRow = Find("PanelHistoryLoadPerRow");
    const auto peer = Find("TwoHistoryQueriesDirect");
    const auto sort = Find("SortAndGridTexts");
    // The load and its peer are required, as the first ratio needs both. The per-row load and the
    // sort are optional and only add a line each.
    if (load == perRowUs_.end() || peer == perRowUs_.end()) return;
    // A load of 60 us per row against 50 us for the queries is 1.20x and meets the target; 80 us
    // is 1.60x and misses it.
    std::printf(
        "\npanel history load: %.1f us per row; two direct history queries: %.1f us per row;"
        " ratio %.2fx (target <= 1.5x: %s)\n",
        load->second, peer->second, load->second / peer->second,
        load->second / peer->second <= 1.5 ? "met" : "MISSED");
    if (perRow != perRowUs_.end()) {
      std::printf(
          "the same load with one query per value, as before: %.1f us per row, ratio %.2fx\n",
          perRow->second, perRow->second / peer->second);
    }
    if (sort != perRowUs_.end()) {
      std::printf("sort + grid texts: %.3f us per row (%.4fx the load, no server call)\n",
                  sort->second, sort->second / load->second);
    }
  }

 private:
  // Returns the first name in map order that contains the text, or end() when that benchmark did
  // not run, which callers must test before use.
  std::map<std::string, double>::const_iterator Find(const std::string& name) const {
    for (auto it = perRowUs_.begin(); it != perRowUs_.end(); ++it) {
      if (it->first.find(name) != std::string::npos) return it;
    }
    return perRowUs_.end();
  }
  std::map<std::string, double> perRowUs_;
};

}  // namespace
}  // namespace quorix

// The unit has to stay milliseconds, because ReportRuns multiplies by 1,000 to get microseconds: a
// load of 250 ms becomes 250 * 1000 / 5000 = 50 us per row.
BENCHMARK(quorix::PanelHistoryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::PanelHistoryLoadPerRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::TwoHistoryQueriesDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::SortAndGridTexts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorix::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Comes after the run because it reads what the reporter collected.
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
