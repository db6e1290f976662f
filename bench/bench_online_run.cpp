// One online run for one company with 1,000 variables (base SQL, procedures and formulas nesting
// three deep) and 200 indicators, through the in-process bridge on SQLite, against a hand-written
// program that issues the same statements with raw sqlite3 prepared statements (the floor).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_bridge.h"
#include "bench_sqlite.h"
#include "bench_stats.h"
#include "engine/dtm_zelmi.h"
#include "engine/engine_statements.h"
#include "engine/frequency.h"
#include "engine/math_parser.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/user_admin.h"

namespace quorix {
namespace {

// The five kinds of variable add up to 1,000: 400 + 100 + 200 + 150 + 150.
constexpr int kEmpresa = 1;
constexpr int kBase = 400, kProc = 100, kNivel1 = 200, kNivel2 = 150, kNivel3 = 150;
constexpr int kIndicadores = 200;
const char* const kFrecuencias[] = {"M", "T", "D", "A"};

// Pads the number to three digits, so Code("B", 7) gives "B007". Definitions and the formulas that
// refer to them both build their codes here, which is what makes the names match.
std::string Code(const char* prefix, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, i);
  return buf;
}

// The fixed moment shared by the bridge's server and the floor, so that both work out their
// periods from the same date on whatever day the benchmark runs.
TDateTime AsOf() { return EncodeDateTime(2024, 5, 15, 10, 0, 0, 0); }

// The company's definitions, permissions and data, written once into a fresh database.
std::string CrearBase() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quorix-bench-online-" + std::to_string(getpid()) + ".sqlite"))
                               .string();
  // A file left by an earlier process with the same id would make the inserts below collide with
  // its rows. The WAL files go too, since they belong to that old database.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  std::unique_ptr<Database> db = OpenDatabase(path);
  Migrate(*db);
  db->Execute(
      "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, EMP_DEFA) VALUES (1, 'B', 'Bench', 'S')");
  AddUser(*db, "ANA", "Ana", "clave-ana-1", HashCost::Minimal);
  GrantCompany(*db, "ANA", kEmpresa, "C", "SSSSSNNNN");
  // One transaction for the thousands of inserts that follow; otherwise SQLite would commit them
  // one by one.
  db->Begin(TxMode::ReadWrite);
  for (int h = 0; h < 20; ++h) {
    // Each history names its variable, which is not on the panel.
    db->Execute("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, VAR_MENU) VALUES (1, ?, 'N')",
                {Variant(Code("H", h))});
    for (int m = 1; m <= 12; ++m) {
      // The last day of a month is taken as the first of the next month minus one: m = 1 gives
      // 2023-02-01 less a day, 2023-01-31, and m = 12 gives 2024-01-01 less a day, 2023-12-31.
      const TDateTime fin = EncodeDate(2023 + m / 7, (m % 12) + 1, 1) - 1;
      db->Execute(
          "INSERT INTO IG_HVARI (COD_EMPR, COD_VARI, FEC_INIC, FEC_FINA, VAL_VARI, ACT_USUA, "
          "ACT_HORA, ACT_ESTA, RMT_NIVE) VALUES (1, ?, ?, ?, ?, 'ANA', ?, 'M', 0)",
          {Variant(Code("H", h)), Variant(fin - 27), Variant(fin), Variant(h * 1.5 + m),
           Variant(fin)});
    }
  }
  // The 100 procedure variables share these ten bodies, ten variables to a body, so the same
  // statement comes back many times within a run.
  for (int p = 0; p < 10; ++p) {
    db->Execute("INSERT INTO QZ_PROCE (NOM_PROC, SQL_PROC) VALUES (?, ?)",
                {Variant(Code("PROC_", p)), Variant("SELECT COUNT(*) + " + std::to_string(p) +
                                                    " FROM IG_HVARI WHERE COD_EMPR = :CODEMPR")});
  }
  int n = 0;
  // Callers pass exactly one of formula, sql and proc as non-null, and EvalVariable depends on
  // that to choose how a value is obtained. The counter n runs on across the kinds, so the four
  // frequencies alternate over the whole list.
  auto variable = [&](const std::string& code, const Variant& formula, const Variant& sql,
                      const Variant& proc) {
    db->Execute(
        "INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, FOR_VARV, SQL_BASE, NOM_PROC, "
        "TFR_MEDI, FRE_MEDI, VAR_MENU, NAT_VARI, INI_MODU) VALUES (1, ?, ?, ?, ?, ?, ?, 1, 'S', 'P', 'NM')",
        {Variant(code), Variant(code), formula, sql, proc, Variant(kFrecuencias[n++ % 4])});
    db->Execute(
        "INSERT INTO IG_PINDM (COD_EMPR, COD_VAIN, COD_USUA, TIP_PERM) VALUES (1, ?, 'ANA', 'V')",
        {Variant(code)});
  };
  const Variant null = Variant::Null();
  // Variables 20 apart read the same history, B000 and B020 both H000, but the number added to the
  // sum makes their texts differ, so each base variable has a statement of its own. COALESCE gives
  // 0 for a period without history.
  for (int i = 0; i < kBase; ++i) {
    variable(Code("B", i), null,
             Variant("SELECT COALESCE(SUM(VAL_VARI), 0) + " + std::to_string(i) +
                     " FROM IG_HVARI WHERE COD_EMPR = :CODEMPR AND COD_VARI = '" +
                     Code("H", i % 20) + "' AND FEC_FINA >= :FECINIC AND FEC_FINA <= :FECFINA"),
             null);
  }
  for (int i = 0; i < kProc; ++i)
    variable(Code("P", i), null, null, Variant(Code("PROC_", i % 10)));
  // The multipliers spread the references over the base variables: L1_003 is "B021 + B040 * 2".
  // The modulo keeps each index within the variables that exist.
  for (int i = 0; i < kNivel1; ++i) {
    variable(Code("L1_", i),
             Variant(Code("B", (i * 7) % kBase) + " + " + Code("B", (i * 13 + 1) % kBase) + " * 2"),
             null, null);
  }
  // Refers only to the level below and to procedures: L2_004 is "L1_012 + L1_022 - P004".
  for (int i = 0; i < kNivel2; ++i) {
    variable(Code("L2_", i),
             Variant(Code("L1_", (i * 3) % kNivel1) + " + " + Code("L1_", (i * 5 + 2) % kNivel1) +
                     " - " + Code("P", i % kProc)),
             null, null);
  }
  // The third level: L3_002 is "L2_022 * 0.5 + L2_037". References only ever point to a lower
  // level, so no formula can lead back to itself.
  for (int i = 0; i < kNivel3; ++i) {
    variable(Code("L3_", i),
             Variant(Code("L2_", (i * 11) % kNivel2) + " * 0.5 + " +
                     Code("L2_", (i * 17 + 3) % kNivel2)),
             null, null);
  }
  // Indicators outnumber the third level, so the indices wrap: I150 is "L3_000 / (B150 + 1) +
  // P050". The base values are never negative here, so the added 1 keeps the divisor from being
  // zero.
  for (int i = 0; i < kIndicadores; ++i) {
    const std::string code = Code("I", i);
    db->Execute("INSERT INTO IG_INDIC (COD_EMPR, COD_INDI, NOM_INDI, TFR_MEDI, FRE_MEDI, IND_MENU, "
                "NAT_INDI, FOR_VARI, PRI_INDI) VALUES (1, ?, ?, ?, '1', 'S', 'P', ?, ?)",
                {Variant(code), Variant(code), Variant(kFrecuencias[i % 4]),
                 Variant(Code("L3_", i % kNivel3) + " / (" + Code("B", i % kBase) + " + 1) + " +
                         Code("P", i % kProc)),
                 Variant(i)});
    db->Execute(
        "INSERT INTO IG_PINDM (COD_EMPR, COD_VAIN, COD_USUA, TIP_PERM) VALUES (1, ?, 'ANA', 'I')",
        {Variant(code)});
  }
  db->Commit();
  return path;
}

// The database is built on the first call and shared by the benchmarks of this process. Rows that
// a run adds must therefore be deleted before the next one.
const std::string& BasePath() {
  static const std::string path = CrearBase();
  return path;
}

// Best time of an iteration, per benchmark, for the ratios printed at the end.
// ---- the engine through the bridge ---------------------------------------------------------

void OnlineRunBridge(benchmark::State& state, bool memo) {
  // Server, connection and login are set up before the loop and stay out of the measured time.
  ApplicationServer server(BasePath(), bench::BenchSettings(AsOf()));
  const FixedClock reloj(EncodeDate(2024, 5, 15));
  TDtmZelmi zelmi(SessionReaders{[] { return kEmpresa; }, [] { return std::string("ANA"); }},
                  &reloj);
  const std::string refused =
      bench::LogIn(zelmi.DCOMCnction(), server, "ANA", "clave-ana-1", kEmpresa);
  if (!refused.empty()) {
    state.SkipWithError(("login: " + refused).c_str());
    return;
  }
  zelmi.SetMemoSqlBase(memo);
  for (auto _ : state) {
    zelmi.CalcularDatos();
    // Clears the rows of the run with the timer stopped, so the next run starts from an empty
    // table and the deletion is not counted.
    state.PauseTiming();
    std::vector<Variant> args = {VarArrayOf({Variant("DELETE FROM IG_HISTT")}),
                                 Variant(VariantArray(0, -1)), Variant(std::string())};
    zelmi.DCOMCnction().AppServer().CallMethod("EjecutarSQL", args);
    state.ResumeTiming();
  }
}

// ---- the floor: the same statements on raw sqlite3 ------------------------------------------

class Floor {
 public:
  Floor() {
    db_ = bench::OpenAsTheServer(BasePath());
    if (!db_) throw Error("floor: cannot open the database");
  }
  // The cached statements must be finalized first: sqlite3_close refuses to close a connection
  // that still has prepared statements.
  ~Floor() {
    for (auto& [text, st] : cache_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  // Works in two passes whose order matters: the variables are evaluated and stored first, then
  // their stored values are read back into snapshot_, from which the indicator formulas take their
  // operands.
  void Run() {
    // the variable module's list
    variables_.clear();
    LoadVariables();
    // The list is read to its end before any evaluation, so no row is inserted while this query is
    // still open.
    Rows(JoinLines(SqlVariablesPermitidas("ANA", kEmpresa)), {}, [&](sqlite3_stmt* st) {
      permitidas_.push_back({Text(st, 0), Text(st, 2)});
    });
    for (const auto& [code, tfr] : permitidas_) {
      Periodo(tfr);
      // The code itself is passed as a formula of a single name, so the parser asks for that
      // variable and EvalVariable supplies it.
      InsertRow(code, "V", EvalFormula(code));
    }
    permitidas_.clear();
    // the indicator module's lists
    LoadVariables();
    snapshot_.clear();
    // Columns are taken by position from a SELECT *, code at 8 and value at 7, so a change in the
    // table's column order breaks this. emplace keeps the first row of a code if there are
    // several.
    Rows("SELECT * FROM IG_HISTT_SES WHERE SES_HIST = 1", {},
         [&](sqlite3_stmt* st) { snapshot_.emplace(Text(st, 8), sqlite3_column_double(st, 7)); });
    std::vector<std::array<std::string, 3>> indicadores;
    Rows(JoinLines(SqlIndicadoresPermitidos("ANA", kEmpresa)), {}, [&](sqlite3_stmt* st) {
      indicadores.push_back({Text(st, 0), Text(st, 2), Text(st, 8)});
    });
    for (const auto& ind : indicadores) {
      Periodo(ind[1]);
      TMathParser parser;
      // Operands come from the stored rows and are not evaluated again. A name without a row stops
      // the benchmark with an error, where a silent zero would distort the result.
      parser.SetOnGetVar([&](TMathParser&, std::string_view name, long double& value, bool& found) {
        const auto it = snapshot_.find(std::string(name));
        if (it == snapshot_.end()) throw Error("floor: missing " + std::string(name));
        value = it->second;
        found = true;
      });
      parser.SetParseString(ind[2]);
      parser.Parse();
      InsertRow(ind[0], "I", static_cast<double>(parser.ParseValue()));
    }
  }

  // Besides keeping the table small, this lets the next snapshot see only the new run's rows and
  // starts the numbering in InsertRow at 1 again.
  void Clear() { sqlite3_exec(db_, "DELETE FROM IG_HISTT_SES", nullptr, nullptr, nullptr); }

 private:
  struct Def {
    std::string formula, sql, proc;
  };

  // NULL becomes an empty string, which is how EvalVariable recognises that a variable has no
  // formula or no base SQL.
  static std::string Text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  // Fixed-width text, "2024-05-15 10:00:00" for AsOf(), so that comparing two dates as text gives
  // their order in time. Milliseconds are dropped.
  static std::string DateText(TDateTime d) {
    const DateParts p = DecodeDate(d);
    const TimeParts t = DecodeTime(d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, t.hour,
                  t.minute, t.second);
    return buf;
  }

  // Keeps one statement per SQL text and hands the same pointer out again, so a callback of Rows
  // must not run the very text it is being called for: that would reset the outer query. The reset
  // has to come before new values are bound, as SQLite refuses to bind to a statement that is
  // still being stepped.
  sqlite3_stmt* Prepared(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      throw Error(std::string("floor: ") + sqlite3_errmsg(db_) + " in " + sql);
    }
    cache_.emplace(sql, st);
    return st;
  }

  template <class F>
  void Rows(const std::string& sql, const std::vector<Variant>& params, F&& each) {
    // Also serves the INSERT: its first step does the whole work and returns no row, so the
    // callback is not called. Parameters are numbered from 1 in SQLite, hence the shift in the
    // binding loop.
    sqlite3_stmt* st = Prepared(sql);
    for (size_t i = 0; i < params.size(); ++i) BindOne(st, static_cast<int>(i) + 1, params[i]);
    while (sqlite3_step(st) == SQLITE_ROW) each(st);
  }

  static void BindOne(sqlite3_stmt* st, int i, const Variant& v) {
    if (v.Type() == VarType::DateTime) {
      const std::string t = DateText(v.AsDateTime());
      // SQLITE_TRANSIENT makes SQLite take its own copy; the string is gone when this function
      // returns, before the statement is stepped.
      sqlite3_bind_text(st, i, t.c_str(), -1, SQLITE_TRANSIENT);
    } else if (v.Type() == VarType::Text) {
      sqlite3_bind_text(st, i, v.AsString().c_str(), -1, SQLITE_TRANSIENT);
    } else if (v.Type() == VarType::Double) {
      sqlite3_bind_double(st, i, v.AsDouble());
    } else {
      sqlite3_bind_int64(st, i, v.AsInt64());
    }
  }

  // Finds the columns by name, so their order in the table does not matter. The list is replaced
  // as a whole on each call.
  void LoadVariables() {
    variables_.clear();
    Rows("select  * from IG_VARIA where  COD_EMPR = ?", {Variant(kEmpresa)}, [&](sqlite3_stmt* st) {
      const int cols = sqlite3_column_count(st);
      Def d;
      std::string code;
      for (int c = 0; c < cols; ++c) {
        const std::string name = sqlite3_column_name(st, c);
        if (name == "COD_VARI")
          code = Text(st, c);
        else if (name == "FOR_VARV")
          d.formula = Text(st, c);
        else if (name == "SQL_BASE")
          d.sql = Text(st, c);
        else if (name == "NOM_PROC")
          d.proc = Text(st, c);
      }
      variables_.emplace(code, std::move(d));
    });
  }

  // Sets the dates that BaseSql binds, so it must be called before a variable is evaluated. The
  // previous period is passed in as an argument and then overwritten by the result.
  void Periodo(const std::string& tfr) {
    periodo_ = CalcularPeriodo(
        Variant(tfr), [] { return AsOf(); }, EncodeDate(2024, 5, 15), periodo_);
  }

  // Recursive through EvalVariable: an operand that has a formula of its own is evaluated by a new
  // parser while this one waits. The recursion ends at base SQL or a procedure, which requires
  // formulas without cycles.
  double EvalFormula(const std::string& formula) {
    TMathParser parser;
    parser.SetOnGetVar([&](TMathParser&, std::string_view name, long double& value, bool& found) {
      value = EvalVariable(std::string(name));
      found = true;
    });
    parser.SetParseString(formula);
    parser.Parse();
    return static_cast<double>(parser.ParseValue());
  }

  // Nothing is remembered between calls. A first-level variable costs two base statements; a
  // second-level one costs four plus a procedure of two statements, so six; a third-level one
  // costs twelve. An unknown code throws from at().
  double EvalVariable(const std::string& code) {
    const Def& d = variables_.at(code);
    if (!d.formula.empty()) return EvalFormula(d.formula);
    if (!d.sql.empty()) return BaseSql(d.sql);
    return Procedure(d.proc);
  }

  // The base SQL with its markers turned into positional parameters, as the server binds them.
  double BaseSql(const std::string& sql) {
    std::string text;
    std::vector<Variant> params;
    // Replaces each marker with a question mark and adds its value in order of appearance:
    // ":CODEMPR ... :FECINIC" becomes "? ... ?" with the company and then the start date. A name
    // other than the two dates is bound to the company. Values stay out of the text, so a
    // variable's statement is found in the cache again when the period changes.
    for (size_t i = 0; i < sql.size();) {
      if (sql[i] == ':') {
        size_t j = i + 1;
        while (j < sql.size() &&
               (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_'))
          ++j;
        const std::string name = sql.substr(i + 1, j - i - 1);
        params.push_back(name == "FECINIC"   ? Variant(periodo_.inicio)
                         : name == "FECFINA" ? Variant(periodo_.fin)
                                             : Variant(kEmpresa));
        text += '?';
        i = j;
      } else {
        text += sql[i++];
      }
    }
    // Stays 0 if the query returns no row; with several rows the last one counts.
    double v = 0;
    Rows(text, params, [&](sqlite3_stmt* st) { v = sqlite3_column_double(st, 0); });
    return v;
  }

  // Reads the body again on every call, so a procedure costs two statements. The body then has its
  // markers replaced in the same way as base SQL.
  double Procedure(const std::string& name) {
    std::string body;
    Rows("SELECT SQL_PROC FROM QZ_PROCE WHERE UPPER(NOM_PROC) = UPPER(?)", {Variant(name)},
         [&](sqlite3_stmt* st) { body = Text(st, 0); });
    return BaseSql(body);
  }

  // Numbers the row one above the highest in use. On an empty table MAX returns a single NULL,
  // which sqlite3_column_int64 reads as 0, so the first row gets 1.
  void InsertRow(const std::string& code, const char* tipo, double value) {
    long long max = 0;
    Rows("SELECT MAX(RMT_HIST) MAXIMO FROM IG_HISTT_SES WHERE SES_HIST = 1 AND COD_EMPR = ?",
         {Variant(kEmpresa)}, [&](sqlite3_stmt* st) { max = sqlite3_column_int64(st, 0); });
    Rows("INSERT INTO IG_HISTT_SES (SES_HIST, ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_HIST, "
         "TIP_VARI, VAL_VARI, COD_VARI, VAL_ANTE) VALUES (1, ?, ?, 'M', ?, ?, ?, ?, ?, ?)",
         {Variant("ANA"), Variant(AsOf()), Variant(kEmpresa), Variant(max + 1), Variant(tipo),
          Variant(value), Variant(code), Variant(value)},
         [](sqlite3_stmt*) {});
  }

  sqlite3* db_ = nullptr;
  // Owns the statements, which live until the destructor finalizes them.
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
  std::unordered_map<std::string, Def> variables_;
  std::unordered_map<std::string, double> snapshot_;
  std::vector<std::pair<std::string, std::string>> permitidas_;
  TPeriodo periodo_;
};

void OnlineRunFloor(benchmark::State& state) {
  // The cache starts empty with each new Floor and the benchmark is set to one iteration, so the
  // measured run includes preparing each distinct statement once.
  Floor floor;
  for (auto _ : state) {
    floor.Run();
    state.PauseTiming();
    floor.Clear();
    state.ResumeTiming();
  }
}

// The generic lambda spares naming the type of the registered benchmark, which differs between
// versions of the library.
#define QZ_ONLINE(b) \
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Apply([](auto* x) { bench::Repeated(x); })
QZ_ONLINE(BENCHMARK(OnlineRunFloor));
// The capture names become part of the benchmark names that main looks up, so renaming one here
// means changing it there too.
QZ_ONLINE(BENCHMARK_CAPTURE(OnlineRunBridge, without_memo, false));
QZ_ONLINE(BENCHMARK_CAPTURE(OnlineRunBridge, with_memo, true));

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quorix::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const quorix::bench::Figure floor = reporter.Find("OnlineRunFloor");
  const quorix::bench::Figure plain = reporter.Find("OnlineRunBridge/without_memo");
  const quorix::bench::Figure memo = reporter.Find("OnlineRunBridge/with_memo");
  // The ratios need the floor, so nothing is printed when it has no figure, for example when a
  // filter left it out. A median of 30 ms against a floor of 20 ms prints as 1.50x.
  if (floor.Ok()) {
    std::printf("\nonline run, median of 10: floor %s\n", quorix::bench::Describe(floor).c_str());
    if (plain.Ok())
      std::printf("  without memo: %s, %.2fx the floor (the same statements)\n",
                  quorix::bench::Describe(plain).c_str(), plain.median / floor.median);
    if (memo.Ok())
      std::printf("  with memo: %s, %.2fx the floor; not like with like: the floor runs every "
                  "statement, the memo skips the repeated ones\n",
                  quorix::bench::Describe(memo).c_str(), memo.median / floor.median);
  }
  // Removed only after the benchmarks have ended, when their servers and connections to the shared
  // file are gone.
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(quorix::BasePath() + suffix);
  return 0;
}
