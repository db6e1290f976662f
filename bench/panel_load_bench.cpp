// The panel's history load of 5,000 permitted variables (or the counts of --rows) through the
// in-process bridge on SQLite, against its peer: the statements the load sends (the lists and the
// set-based histories), recorded from one load and run directly with the sqlite3 API on a
// connection opened as the server opens its own, each prepared once and every column of every
// row read. Also the in-memory sort and grid texts, which never go back to the server.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench_bridge.h"
#include "bench_sqlite.h"
#include "bench_stats.h"
#include "data/sqlite_values.h"
#include "engine/dtm_zelmi.h"
#include "panel/logic/dtm_zelmi_source.h"
#include "panel/logic/panel_controller.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/secrets.h"
#include "server/sql_text.h"
#include "server/user_admin.h"
#include "session/application.h"

namespace quorix {
namespace {

// The seeded history dates and the settings handed to the server both come from this one date, so
// changing it moves the two together and the run does not depend on today's date.
const TDateTime kAsOf = EncodeDate(2024, 12, 15);

// A view that draws nothing, so the timed load holds the panel's own work and no screen output.
class NullView : public IPanelView {
 public:
  void MostrarCarga() override {}
  void IniciarCarga(int) override {}
  void AvanzarCarga() override {}
  void OcultarCarga() override {}
  void ProcesarMensajes() override {}
  // Keeps the size of the last grid only, not a running sum: PanelHistoryLoad compares it with the
  // row count after each load.
  void EscribirGrilla(const std::vector<FilaGrilla>& rows) override { written = rows.size(); }
  void HabilitarGraf(bool) override {}
  void HabilitarComparar(bool) override {}
  void CaptionOnLine(const std::string&) override {}
  void TextoValores(const std::string&) override {}
  size_t written = 0;
};

// Zero-padded to five digits, so 42 gives VAR00042 and, up to 99999, text order is also number
// order.
std::string Code(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "VAR%05d", i);
  return buf;
}

// A company with `rows` permitted panel variables and three history rows each.
class BenchDatabase {
 public:
  // The row count is part of the name, which keeps databases of different sizes in separate files.
  explicit BenchDatabase(int rows) : file_("quorix-panel-bench-" + std::to_string(rows)) {
    std::unique_ptr<Database> db = OpenDatabase(Path());
    Migrate(*db);
    const Variant now(kAsOf);
    // One transaction holds every insert below: five per variable, so 25,000 for 5,000 variables,
    // which SQLite would otherwise commit one by one.
    db->Begin(TxMode::ReadWrite);
    db->Execute(
        "INSERT INTO GN_EMPRE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, INI_EMPR, NOM_EMPR, "
        "NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES ('QZADMIN', ?, 'A', 1, 'B', 'Bench', 1, 57, 'S')",
        {now});
    for (int i = 0; i < rows; ++i) {
      const Variant code(Code(i));
      // The minimum runs from 10 to 16 and the satisfactory target from 20 to 24, so the first is
      // always the lower one. For i = 8 they are 11 and 23, and 8 % 3 = 2 gives nature U.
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
      // The three periods touch without overlapping, newest first: days -31 to -1 before kAsOf,
      // then -62 to -32, then -93 to -63. Values stay within 0 to 49 and are the same in every
      // build; i = 8, k = 2 gives (56 + 26) % 50 = 32.
      for (int k = 0; k < 3; ++k) {
        db->Execute(
            "INSERT INTO IG_HVARI (COD_EMPR, COD_VARI, FEC_INIC, FEC_FINA, VAL_VARI, ACT_USUA, "
            "ACT_HORA, ACT_ESTA, RMT_NIVE, MET_MINI, MET_SATI) VALUES (1, ?, ?, ?, ?, "
            "'QZADMIN', ?, 'A', 0, NULL, NULL)",
            {code, Variant(kAsOf - 31.0 * (k + 1)), Variant(kAsOf - 31.0 * k - 1),
             Variant(static_cast<double>((i * 7 + k * 13) % 50)), now});
      }
      // The permission names the user added after the commit; the two spellings must agree, as the
      // load is meant to list permitted variables.
      db->Execute(
          "INSERT INTO IG_PINDM (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_VAIN, COD_USUA, "
          "TIP_PERM) VALUES ('QZADMIN', ?, 'A', 1, ?, 'BENCH', 'V')",
          {now, code});
    }
    db->Commit();
    // Session logs in with this same user, password and company 1, so a change here has to be made
    // there too.
    AddUser(*db, "BENCH", "Bench", "bench-pass-1", HashCost::Minimal);
    GrantCompany(*db, "BENCH", 1, "C", "SSSSSNNNN");
  }
  const std::string& Path() const { return file_.Path(); }

 private:
  bench::ScratchDatabase file_;
};

// Builds a database the first time its row count is asked for and keeps it until the process ends,
// so the benchmarks of one count share it. If building throws, the slot stays null and the next
// call tries again. The map has no lock: call it from one thread.
BenchDatabase& Data(int rows) {
  static std::map<int, std::unique_ptr<BenchDatabase>> built;
  auto& data = built[rows];
  if (!data) data = std::make_unique<BenchDatabase>(rows);
  return *data;
}

// One dataset open as the client sent it.
struct SentOpen {
  std::string commandText;
  std::vector<ParamValue> params;
};

// The bridge with every dataset open it is sent written down.
class Recorder final : public IAppServer {
 public:
  // Holds a reference to the caller's list, which must outlive the recorder.
  Recorder(std::unique_ptr<IAppServer> server, std::vector<SentOpen>& sent)
      : server_(std::move(server)), sent_(sent) {}
  DataPacket GetRecords(const std::string& provider, const std::string& commandText,
                        const std::vector<ParamValue>& params) override {
    // Written down before it is forwarded, in order and with repeats, so the direct run repeats
    // the same sequence of opens.
    sent_.push_back({commandText, params});
    return server_->GetRecords(provider, commandText, params);
  }
  std::vector<UpdateError> ApplyUpdates(const std::string& provider, const std::string& commandText,
                                        const Delta& delta, int maxErrors) override {
    return server_->ApplyUpdates(provider, commandText, delta, maxErrors);
  }
  // Method calls and updates pass through unrecorded; the direct run therefore covers dataset
  // opens alone.
  Variant CallMethod(const std::string& method, std::vector<Variant>& args) override {
    return server_->CallMethod(method, args);
  }

 private:
  std::unique_ptr<IAppServer> server_;
  std::vector<SentOpen>& sent_;
};

// Member order matters: members are destroyed in reverse, so the panel goes before the source and
// view it was built on, and the server goes last. The lambdas capture `this`, so a Session must
// stay where it was built.
struct Session {
  std::unique_ptr<ApplicationServer> server;
  TApplication app;  // owns the current company
  // The company is read through the lambda at each call, so the tag set after the login is seen.
  TDtmZelmi dtm{SessionReaders{[this] { return app.Tag(); }, [] { return std::string("BENCH"); }}};
  std::unique_ptr<DtmZelmiPanelSource> source;
  NullView view;
  std::unique_ptr<PanelController> panel;

  // Logged in on the database of `rows` variables; with `sent`, every dataset open it sends is
  // written down there.
  explicit Session(int rows, std::vector<SentOpen>* sent = nullptr) {
    server = std::make_unique<ApplicationServer>(Data(rows).Path(), bench::BenchSettings(kAsOf));
    if (sent) {
      dtm.DCOMCnction().SetTransport([this, sent](const SDCOMConnection&) {
        return std::make_unique<Recorder>(server->Connect(), *sent);
      });
    } else {
      dtm.DCOMCnction().SetTransport([this](const SDCOMConnection&) { return server->Connect(); });
    }
    const std::string refused = bench::LogIn(dtm.DCOMCnction(), "BENCH", "bench-pass-1", 1);
    // An empty text means the login succeeded. Nothing here catches the error, so a refusal ends
    // the run instead of timing a session without a login.
    if (!refused.empty()) throw Error("bench login refused: " + refused);
    app.SetTag(1);
    auto noHostParameters = [](int) { return std::string(); };
    source = std::make_unique<DtmZelmiPanelSource>(dtm, app, "QZelmi", noHostParameters);
    panel = std::make_unique<PanelController>(*source, view, NumberFormat());
  }
};

void PanelHistoryLoad(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Session s(rows);
  for (auto _ : state) {
    // The session, its login and the database are ready before the loop, so only the load and the
    // row check are timed.
    s.panel->CargarDatos();
    if (s.view.written != static_cast<size_t>(rows))
      state.SkipWithError("the panel did not list every row");
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// The statements one load sends, run directly: prepared once on a connection opened as the
// server's (read-write without SQLite's per-call mutex, WAL, synchronous=NORMAL), each open's
// parameters bound by name as the server writes them, every column of every row read.
class SentStatements {
 public:
  SentStatements(const std::string& path, std::vector<SentOpen> sent) : sent_(std::move(sent)) {
    db_ = bench::OpenAsTheServer(path);
    for (const SentOpen& open : sent_) {
      // A new text gets a null slot, which the prepare fills; opens that share a text share the
      // statement. A failed prepare leaves the null for Ok() to find.
      sqlite3_stmt*& st = prepared_[open.commandText];
      if (!st)
        sqlite3_prepare_v3(db_, open.commandText.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st,
                           nullptr);
    }
  }
  ~SentStatements() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  SentStatements(const SentStatements&) = delete;
  SentStatements& operator=(const SentStatements&) = delete;
  bool Ok() const {
    for (const auto& [sql, st] : prepared_)
      if (!st) return false;
    // With no opens recorded, Run would time an empty loop, so that counts as a failure too.
    return !sent_.empty();
  }
  size_t Opens() const { return sent_.size(); }

  // Runs every open once; returns the number of rows read.
  size_t Run() {
    size_t rows = 0;
    double sum = 0;
    for (const SentOpen& open : sent_) {
      sqlite3_stmt* st = prepared_.at(open.commandText);
      for (const ParamValue& p : open.params) {
        // SQLite matches the name with its colon and numbers parameters from 1; 0 means the
        // statement has no such parameter, and the value is skipped.
        const int index = sqlite3_bind_parameter_index(st, (":" + p.name).c_str());
        if (index > 0) sqlite::Bind(st, index, p.value, sqltext::FormatDateTime);
      }
      const int columns = sqlite3_column_count(st);
      while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        sum += bench::ReadColumns(st, columns);
      }
      // The next open may use the same statement, and SQLite rejects binding to one that was
      // stepped and not reset. A reset keeps the old values, so they are cleared as well: a
      // parameter left unbound then reads as NULL, not as the previous open's value.
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
    // Keeps the compiler from dropping the column reads, whose sum is used nowhere else.
    benchmark::DoNotOptimize(sum);
    return rows;
  }

 private:
  std::vector<SentOpen> sent_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> prepared_;
};

void LoadStatementsDirect(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::vector<SentOpen> sent;
  {
    // The recording session lives in its own scope, so it and its server are gone before the
    // direct connection opens.
    Session s(rows, &sent);
    s.panel->CargarDatos();
  }
  SentStatements direct(Data(rows).Path(), std::move(sent));
  if (!direct.Ok()) {
    state.SkipWithError("a statement of the load does not prepare on its own");
    return;
  }
  size_t read = 0;
  for (auto _ : state) read = direct.Run();
  state.counters["opens"] = static_cast<double>(direct.Opens());
  state.counters["rows_read"] = static_cast<double>(read);
  // Counts panel rows, not rows read, so the rate compares directly with PanelHistoryLoad;
  // rows_read carries the other figure, from the last run.
  state.SetItemsProcessed(state.iterations() * rows);
}

void SortAndGridTexts(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Session s(rows);
  s.panel->CargarDatos();
  int column = 0;
  for (auto _ : state) {
    s.panel->OrdenarPorColumna(column);
    // Cycles through columns 0 to 9, so no two iterations in a row ask for the same column.
    column = (column + 1) % 10;
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void PrintSummary(const bench::MedianReporter& r, const std::vector<int>& counts) {
  for (int rows : counts) {
    // The registered name plus its argument, as in PanelHistoryLoad/5000; renaming a benchmark in
    // main means renaming it here.
    const std::string n = "/" + std::to_string(rows);
    const bench::Figure load = r.Find("PanelHistoryLoad" + n);
    const bench::Figure peer = r.Find("LoadStatementsDirect" + n);
    const bench::Figure sort = r.Find("SortAndGridTexts" + n);
    // Without both sides there is no ratio, so the count is left out, for example when a filter
    // ran only one of them. The sort line is optional.
    if (!load.Ok() || !peer.Ok()) continue;
    std::printf("\npanel history load of %d rows: %s, %.2f us a row; its %.0f statements run "
                "directly: %s, %.2f us a row; ratio %s\n",
                rows, bench::Describe(load).c_str(), load.median / rows, peer.Counter("opens"),
                bench::Describe(peer).c_str(), peer.median / rows,
                bench::Against(load.median / peer.median, "<=", 1.5).c_str());
    if (sort.Ok())
      std::printf("sort + grid texts: %.3f us a row (%.4fx the load, no server call)\n",
                  sort.median / rows, sort.median / load.median);
  }
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  // Read before the library checks the arguments, because an argument it does not recognize ends
  // the program with 1.
  const std::vector<int> counts = quorix::bench::RowCounts(argc, argv, {5000});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Registered at run time, since the row counts are known only once the command line is read.
  for (int rows : counts) {
    quorix::bench::RepeatedOnRows("PanelHistoryLoad", quorix::PanelHistoryLoad, rows);
    quorix::bench::RepeatedOnRows("LoadStatementsDirect", quorix::LoadStatementsDirect, rows);
    quorix::bench::Repeated(
        benchmark::RegisterBenchmark("SortAndGridTexts", quorix::SortAndGridTexts)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.05));
  }
  quorix::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  quorix::PrintSummary(reporter, counts);
  benchmark::Shutdown();
  return 0;
}
