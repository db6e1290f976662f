// The group operations of a maintenance window over 10,000 and 100,000 selected contracts through
// the in-process bridge on SQLite: the delete and the update record by record (every row of the
// main dataset, applied in batches) and by one statement the server runs with its log row,
// against their peer, the same statement run directly on the database. Ten repetitions each (or
// the counts of --rows); the time per row at 10k and 100k rows shows whether the work grows
// linearly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench_bridge.h"
#include "bench_stats.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/group/group_operations.h"
#include "framework/master/master_controller.h"
#include "platform/error.h"
#include "platform/scripted_prompt.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/user_admin.h"
#include "session/application.h"

namespace quorix {
namespace {

// A fixed date serves as the server's clock setting and as the stamp in the rows, so runs don't
// depend on the day.
const TDateTime kAsOf = EncodeDate(2026, 3, 14);

// Types the new job code and confirms.
struct JobDialog : IGnUpdateDialog {
  bool Execute(GnUpdateController& c) override {
    // Starts at 1, leaving out row 0. Column 1 is matched against the field name and column 3
    // receives the new value; the checks after the update count rows with this same 'NUEVO'.
    for (int row = 1; row < c.RowCount(); ++row)
      if (c.Cell(1, row) == "COD_CARG") c.SetCell(3, row, "NUEVO");
    c.SpeedButton1Click();
    return true;
  }
};

class BenchDatabase {
 public:
  BenchDatabase() {
    std::unique_ptr<Database> db = OpenDatabase(Path());
    Migrate(*db);
    db->Execute(
        "INSERT INTO GN_EMPRE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, INI_EMPR, NOM_EMPR, "
        "NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES ('QZADMIN', ?, 'A', 1, 'B', 'Bench', 1, 57, 'S')",
        {Variant(kAsOf)});
    AddUser(*db, "BENCH", "Bench", "bench-pass-1", HashCost::Minimal);
    GrantCompany(*db, "BENCH", 1, "C", "SSSSSSSSS");
  }
  const std::string& Path() const { return file_.Path(); }

  // Exactly `rows` contracts in company 1, and an empty log.
  void Fill(int rows) {
    std::unique_ptr<Database> db = OpenDatabase(Path());
    db->Begin(TxMode::ReadWrite);
    db->Execute("DELETE FROM NM_CONTR");
    db->Execute("DELETE FROM BI_EMPLE");
    db->Execute("DELETE FROM GN_LOGBO");
    for (int i = 1; i <= rows; ++i) {
      db->Execute("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL) VALUES (1, ?)",
                  {Variant(static_cast<double>(i))});
      db->Execute(
          "INSERT INTO NM_CONTR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, "
          "IND_ACTI, COD_CARG, SAL_BASI) VALUES ('NOMINA', ?, 'A', 1, ?, 1, 'A', 'CARGO', ?)",
          {Variant(kAsOf - 30), Variant(static_cast<double>(i)), Variant(1000.0 + i % 977)});
    }
    db->Commit();
  }

 private:
  bench::ScratchDatabase file_{"quorix-group-bench"};
};

BenchDatabase& Data() {
  static BenchDatabase data;
  return data;
}

// A maintenance window's decisions on a logged-in bridge connection over the contracts.
struct Window {
  ApplicationServer server{Data().Path(), bench::BenchSettings(kAsOf)};
  SDCOMConnection connection{"DCOMCnction"};
  SClientDataSet main{"QryMaestro"};
  TQSDBQbe qbe;
  TApplication app;
  ScriptedPrompt prompt;
  NullMasterView view;
  JobDialog dialog;
  std::unique_ptr<MasterController> master;
  std::unique_ptr<GroupOperations> groups;

  Window() {
    connection.SetTransport([this](const SDCOMConnection&) { return server.Connect(); });
    std::vector<Variant> args = {
        VarArrayOf({Variant("bench"), Variant("BENCH"), Variant("bench-pass-1"), Variant("C"),
                    Variant(1), Variant("QZelmi"), Variant("127.0.0.1"), Variant("BRIDGE")}),
        Variant(VariantArray(0, -1)), Variant(std::string())};
    if (connection.AppServer().CallMethod("ProgramLogin", args).AsInteger() != 0)
      throw Error("bench login refused: " + VarToStr(args[2]));
    main.SetRemoteServer(&connection);
    main.ProviderName = "DtsPTemporal";
    main.SMainTable = "NM_CONTR";
    main.SetCommandText("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1");
    qbe.Dataset = &main;
    qbe.Prompt = &prompt;
    MasterSession session{"BENCH", "bench", "QZelmi", "1", "", "BRIDGE", "Quorix", "", "", "", {}};
    master = std::make_unique<MasterController>(app, connection, main, qbe, prompt, view, session);
    master->HookMainDataset();
    if (!master->CheckUser(args[1]) || !master->Start(args[1]))
      throw Error("bench window did not start");
    groups = std::make_unique<GroupOperations>(*master, main, qbe, prompt,
                                               GroupSession{"BENCH", "Quorix", "frmContratos"});
    groups->PrepareLista();
    groups->SetUpdateDialog(&dialog);
  }
};

int Count(const char* sql) {
  // Opens a connection of its own, so it sees what is committed in the database and not what the
  // window's dataset holds. The query must yield a row: at(0) throws on an empty result.
  return static_cast<int>(OpenDatabase(Data().Path())->Query(sql).rows.at(0).at(0).AsInteger());
}

// One run of `operation` over `rows` fresh contracts, the window open on them (not timed).
template <typename Operation>
void RunGroup(benchmark::State& state, Operation operation, const char* check, int expected) {
  // A negative `expected` stands for "as many as there are rows": an update over 10,000 contracts
  // must leave 10,000 with the new code, while a delete passes 0 and must leave none.
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Data().Fill(rows);
    // On the heap so that reset() below can destroy the window while the clock is stopped.
    auto window = std::make_unique<Window>();
    window->main.Close();
    window->main.Open();
    // The answer is given before the clock starts, ready for the question the operation asks.
    window->prompt.Answer(true);
    state.ResumeTiming();
    operation(*window->groups);
    state.PauseTiming();
    // Guards the measurement: an operation that did less than its full work would otherwise show
    // up as a fast one.
    if (Count(check) != (expected < 0 ? rows : expected)) state.SkipWithError("wrong row count");
    window.reset();
    state.ResumeTiming();
  }
  // Lets the library report rows per second, from which the two sizes can be compared.
  state.SetItemsProcessed(state.iterations() * rows);
}

void GroupDeleteRecordByRecord(benchmark::State& state) {
  // The lambda is the only part that is timed; the query and the count after it check its outcome.
  RunGroup(
      state, [](GroupOperations& g) { g.LogRegistro1Click(); }, "SELECT COUNT(*) FROM NM_CONTR", 0);
}
void GroupDeleteByStatement(benchmark::State& state) {
  RunGroup(
      state, [](GroupOperations& g) { g.LogGeneral1Click(); }, "SELECT COUNT(*) FROM NM_CONTR", 0);
}
void GroupUpdateRecordByRecord(benchmark::State& state) {
  RunGroup(
      state, [](GroupOperations& g) { g.LogRegistro2Click(); },
      "SELECT COUNT(*) FROM NM_CONTR WHERE COD_CARG = 'NUEVO'", -1);
}
void GroupUpdateByStatement(benchmark::State& state) {
  RunGroup(
      state, [](GroupOperations& g) { g.LogGeneral2Click(); },
      "SELECT COUNT(*) FROM NM_CONTR WHERE COD_CARG = 'NUEVO'", -1);
}

// The peer: the statement run directly on the database, in one transaction.
void StatementOnTheDatabase(benchmark::State& state, const char* sql) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Data().Fill(rows);
    // Opening the connection is not timed, so the peer's figure holds just the transaction.
    std::unique_ptr<Database> db = OpenDatabase(Data().Path());
    state.ResumeTiming();
    db->Begin(TxMode::ReadWrite);
    // Binds exactly one value, so each statement passed in needs exactly one placeholder.
    db->Execute(sql, {Variant(kAsOf)});
    db->Commit();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
void DeleteOnTheDatabase(benchmark::State& state) {
  // The date has no use in a delete; `? IS NOT NULL` takes up the bound value and is true for
  // every row.
  StatementOnTheDatabase(state, "DELETE FROM NM_CONTR WHERE COD_EMPR = 1 AND ? IS NOT NULL");
}
void UpdateOnTheDatabase(benchmark::State& state) {
  StatementOnTheDatabase(state,
                         "UPDATE NM_CONTR SET COD_CARG = 'NUEVO', ACT_USUA = 'BENCH', ACT_HORA = "
                         "?, ACT_ESTA = 'M' WHERE COD_EMPR = 1");
}

void PrintSummary(const bench::MedianReporter& r, const std::vector<int>& counts) {
  std::printf("\nmedians of ten repetitions (fastest-slowest):\n");
  struct Line {
    const char* name;
    const char* peer;
  };
  for (const Line& l : {Line{"GroupDeleteRecordByRecord", "DeleteOnTheDatabase"},
                        Line{"GroupDeleteByStatement", "DeleteOnTheDatabase"},
                        Line{"GroupUpdateRecordByRecord", "UpdateOnTheDatabase"},
                        Line{"GroupUpdateByStatement", "UpdateOnTheDatabase"}}) {
    for (int rows : counts) {
      const std::string n = "/" + std::to_string(rows);
      const bench::Figure ours = r.Find(l.name + n), peer = r.Find(l.peer + n);
      if (!ours.Ok()) continue;
      std::printf("%s at %d rows: %s, %.2f us a row", l.name, rows, bench::Describe(ours).c_str(),
                  ours.median / rows);
      if (peer.Ok())
        std::printf("; %s %s: %s", l.peer, bench::Describe(peer).c_str(),
                    bench::Times(ours.median / peer.median).c_str());
      std::printf("\n");
    }
  }
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  const std::vector<int> counts = quorix::bench::RowCounts(argc, argv, {10000, 100000});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const auto& [name, fn] :
       {std::pair{"GroupDeleteRecordByRecord", &quorix::GroupDeleteRecordByRecord},
        std::pair{"GroupDeleteByStatement", &quorix::GroupDeleteByStatement},
        std::pair{"DeleteOnTheDatabase", &quorix::DeleteOnTheDatabase},
        std::pair{"GroupUpdateRecordByRecord", &quorix::GroupUpdateRecordByRecord},
        std::pair{"GroupUpdateByStatement", &quorix::GroupUpdateByStatement},
        std::pair{"UpdateOnTheDatabase", &quorix::UpdateOnTheDatabase}})
    for (int rows : counts) quorix::bench::RepeatedOnRows(name, fn, rows);
  quorix::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  quorix::PrintSummary(reporter, counts);
  benchmark::Shutdown();
  return 0;
}
