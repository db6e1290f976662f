// The exports of 200,000 rows x 20 columns (8 numbers, 8 texts, 4 dates) against their floors:
// the workbook against a bare libxlsxwriter loop in constant-memory mode writing the same cells
// from plain arrays, and the SQLite file against a bare sqlite3 loop of prepared inserts in one
// transaction. The workbook is also written at 50,000 and 100,000 rows, with the peak memory of
// each export above what the process held before it (the dataset's own), to show it flat.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/client_dataset.h"
#include "framework/export/export_fields.h"
#include "framework/export/q_access_export.h"
#include "framework/export/xlsx_export.h"

namespace quorix {
namespace {

// DataOf makes the same rows twice, as a dataset for the exporters and as plain arrays for the
// bare loops, and keeps one size at a time. The four benchmarks get their rows before timing
// starts and hand their writing to Measure, which clocks it, reads the peak memory and passes both
// to Note. PrintSummary sets the best run of an exporter against that of its bare loop. The
// benchmarks are registered size by size, so the rows are rebuilt only when the size changes.
constexpr int kInts = 4, kFloats = 4, kTexts = 8, kDates = 2, kDateTimes = 2;
constexpr int kColumns = kInts + kFloats + kTexts + kDates + kDateTimes;

// The rows as a bare loop holds them.
struct PlainRow {
  // The integers come first and the floats after them, so float i sits at kInts + i.
  double numbers[kInts + kFloats];
  std::string texts[kTexts];
  double dates[kDates + kDateTimes];
  // The moments of `dates` as text for the SQLite loop, formatted in advance so that its timing
  // covers the writing alone.
  std::string isoDates[kDates + kDateTimes];
};

struct Data {
  int rows = 0;
  std::unique_ptr<TClientDataSet> dataSet;
  std::vector<PlainRow> plain;
};

std::string Name(const char* prefix, int i) { return prefix + std::to_string(i); }

// One data set at a time: the benchmarks of one size run one after the other.
Data& DataOf(int rows) {
  static Data data;
  // Callers share this one object: asking for another size replaces its contents, and references
  // into the old rows or dataset are then no longer valid.
  if (data.rows == rows) return data;
  // Releases the old rows before the new ones are made, so two sizes are not held in memory
  // together.
  data = Data{};
  data.rows = rows;
  DataPacket packet;
  for (int i = 0; i < kInts; ++i) packet.fields.push_back({Name("INT_", i), FieldType::Integer});
  for (int i = 0; i < kFloats; ++i) packet.fields.push_back({Name("FLT_", i), FieldType::Float});
  for (int i = 0; i < kTexts; ++i)
    packet.fields.push_back({Name("TXT_", i), FieldType::String, 40});
  for (int i = 0; i < kDates; ++i) packet.fields.push_back({Name("FEC_", i), FieldType::Date});
  for (int i = 0; i < kDateTimes; ++i)
    packet.fields.push_back({Name("HOR_", i), FieldType::DateTime});
  packet.rows.reserve(rows);
  data.plain.resize(rows);
  for (int r = 0; r < rows; ++r) {
    std::vector<Variant> row;
    row.reserve(kColumns);
    PlainRow& p = data.plain[r];
    for (int i = 0; i < kInts; ++i) {
      // The largest product is 199999 * 4 = 799996, well within an int.
      row.emplace_back(r * (i + 1));
      p.numbers[i] = r * (i + 1);
    }
    for (int i = 0; i < kFloats; ++i) {
      const double v = r * 1.25 + i / 3.0;
      row.emplace_back(v);
      p.numbers[kInts + i] = v;
    }
    for (int i = 0; i < kTexts; ++i) {
      std::string t = "Empleado " + std::to_string(r) + (i % 2 ? " de la planta" : "");
      row.emplace_back(t);
      p.texts[i] = std::move(t);
    }
    for (int i = 0; i < kDates + kDateTimes; ++i) {
      // The whole part is the day, repeating after 5,000 rows, and 0.375 of a day is 09:00. Row
      // 5001 gets 40001 in the date columns and 40001.375 in those with a time.
      const TDateTime d(40000 + r % 5000 + (i >= kDates ? 0.375 : 0));
      row.emplace_back(d);
      p.dates[i] = d.Value();
      p.isoDates[i] = FormatIso(d);
    }
    packet.rows.push_back(std::move(row));
  }
  data.dataSet = std::make_unique<TClientDataSet>("BENCH");
  // The packet is moved, so the dataset takes over the rows without a second copy that would raise
  // the memory of the process.
  data.dataSet->SetData(std::move(packet));
  return data;
}

std::vector<std::string> FieldNames(const TDataSet& ds) {
  std::vector<std::string> names;
  for (int i = 0; i < ds.FieldCount(); ++i) names.push_back(ds.Fields(i).FieldName());
  return names;
}

std::filesystem::path OutFile(const char* ext) {
  return std::filesystem::temp_directory_path() /
         ("quorix-bench-export-" + std::to_string(getpid()) + ext);
}

// Peak memory: the high-water mark is reset to the current size before a run.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  // A key that is not found counts as 0.
  return 0;
}
long ResetPeak() {
  malloc_trim(0);  // memory freed by earlier runs would hide this run's growth
  std::ofstream("/proc/self/clear_refs") << "5";
  // Read after the trim and the reset, as the baseline that Measure subtracts from the peak.
  return StatusKb("VmRSS:");
}

// Best seconds and peak kB over the baseline per benchmark, for the summary.
std::map<std::string, std::pair<double, long>> g_best;
void Note(const std::string& name, double seconds, long peakKb) {
  auto it = g_best.find(name);
  // Time and peak are replaced together, so the summary shows the memory of the fastest run and
  // not the lowest peak seen.
  if (it == g_best.end() || seconds < it->second.first) g_best[name] = {seconds, peakKb};
}

template <typename Body>
void Measure(benchmark::State& state, const std::string& name, Body body) {
  for (auto _ : state) {
    // The library's own timer also covers the memory readings around the body; the two clock
    // readings leave them out, and the summary uses those.
    const long base = ResetPeak();
    const auto t0 = std::chrono::steady_clock::now();
    body();
    const auto t1 = std::chrono::steady_clock::now();
    const long peak = StatusKb("VmHWM:") - base;
    // Builds keys such as "xlsx/50000", which PrintSummary looks up by the same spelling.
    Note(name + "/" + std::to_string(state.range(0)),
         std::chrono::duration<double>(t1 - t0).count(), peak);
    // Overwritten in each iteration, so the console shows the peak of the last one.
    state.counters["peak_MB"] = peak / 1024.0;
  }
  std::filesystem::remove(OutFile(".xlsx"));
  std::filesystem::remove(OutFile(".sqlite"));
}

void XlsxExport(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  // The fields are chosen once before Measure, so this is not part of the export's time.
  const auto fields =
      ChosenExportFields(*d.dataSet, FieldNames(*d.dataSet), ExportTarget::Spreadsheet);
  Measure(state, "xlsx", [&] {
    if (!ExportToXlsx(*d.dataSet, fields, OutFile(".xlsx"))) state.SkipWithError("stopped");
  });
}

void XlsxBare(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  Measure(state, "xlsx-bare", [&] {
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps one row in memory and writes it out when the next begins,
    // so the cells must come in ascending row order, as the loops below do.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>("/tmp");
    lxw_workbook* wb = workbook_new_opt(OutFile(".xlsx").c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "BENCH");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    for (lxw_col_t c = 0; c < kColumns; ++c) {
      worksheet_set_column(ws, c, c, 12, nullptr);
      worksheet_write_string(ws, 0, c, "Cabecera", bold);
    }
    for (size_t r = 0; r < d.plain.size(); ++r) {
      const PlainRow& p = d.plain[r];
      // The header holds row 0, so the first data row goes to row 1.
      const lxw_row_t row = static_cast<lxw_row_t>(r + 1);
      lxw_col_t c = 0;
      for (double n : p.numbers) worksheet_write_number(ws, row, c++, n, nullptr);
      for (const std::string& t : p.texts) worksheet_write_string(ws, row, c++, t.c_str(), nullptr);
      // A date is written as its plain number, and the cell format makes it show as a date: the
      // first two columns without the time, the other two with it.
      for (int i = 0; i < kDates + kDateTimes; ++i)
        worksheet_write_number(ws, row, c++, p.dates[i], i < kDates ? date : dateTime);
    }
    // Closing assembles the file and frees the workbook with its formats, so it belongs to the
    // measured work.
    workbook_close(wb);
  });
}

void SqliteExport(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  TQAccessExport exporter;
  // The exporter receives a plain pointer; the dataset belongs to the static Data and stays in
  // place until another size is asked for.
  exporter.SetDataSet(d.dataSet.get());
  exporter.SetCampos(FieldNames(*d.dataSet));
  Measure(state, "sqlite", [&] {
    if (!exporter.ExportarDataSet(OutFile(".sqlite"))) state.SkipWithError("stopped");
  });
}

void SqliteBare(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  Measure(state, "sqlite-bare", [&] {
    const std::string path = OutFile(".sqlite");
    // The file of the previous iteration still holds the table BENCH, and creating it a second
    // time would fail.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string create = "CREATE TABLE BENCH (", insert = "INSERT INTO BENCH VALUES (";
    for (int c = 0; c < kColumns; ++c) {
      // Columns 0 to 3 are integers, 4 to 7 doubles, 8 to 15 texts and 16 to 19 dates, in the
      // order the values are bound below.
      create += (c ? ",C" : "C") + std::to_string(c) +
                (c < kInts                      ? " INTEGER"
                 : c < kInts + kFloats          ? " DOUBLE"
                 : c < kInts + kFloats + kTexts ? " VARCHAR (40)"
                                                : " DATETIME");
      insert += c ? ",?" : "?";
    }
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    // One transaction for the whole load; otherwise each insert would commit on its own and the
    // commits would dominate the time.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &s, nullptr);
    for (const PlainRow& p : d.plain) {
      int c = 1;
      for (int i = 0; i < kInts; ++i)
        sqlite3_bind_int64(s, c++, static_cast<sqlite3_int64>(p.numbers[i]));
      for (int i = kInts; i < kInts + kFloats; ++i) sqlite3_bind_double(s, c++, p.numbers[i]);
      for (const std::string& t : p.texts)
        sqlite3_bind_text(s, c++, t.c_str(), static_cast<int>(t.size()), SQLITE_STATIC);
      for (const std::string& t : p.isoDates)
        sqlite3_bind_text(s, c++, t.c_str(), static_cast<int>(t.size()), SQLITE_STATIC);
      sqlite3_step(s);
      // A stepped statement has to be reset before new values can be bound. The old bindings
      // remain, but the next row replaces all 20.
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  });
}

void PrintSummary() {
  auto ratio = [](const std::string& ours, const std::string& peer, double target) {
    const auto a = g_best.find(ours), b = g_best.find(peer);
    // Prints no line when a filter left out one of the two benchmarks.
    if (a == g_best.end() || b == g_best.end()) return;
    // The target is printed beside the ratio for the reader and is not enforced: 2300 ms against
    // 2000 ms shows 1.15x.
    std::printf(
        "%-16s %8.1f ms (peak %6.1f MB) vs %-18s %8.1f ms (peak %6.1f MB): ratio %.2fx (target <= %.2fx)\n",
        ours.c_str(), a->second.first * 1e3, a->second.second / 1024.0, peer.c_str(),
        b->second.first * 1e3, b->second.second / 1024.0, a->second.first / b->second.first,
        target);
  };
  std::printf("\n");
  for (const char* n : {"50000", "100000", "200000"})
    ratio(std::string("xlsx/") + n, std::string("xlsx-bare/") + n, 1.15);
  ratio("sqlite/200000", "sqlite-bare/200000", 1.3);
}

}  // namespace
}  // namespace quorix

// Export and bare loop follow each other at one size, so they share the rows DataOf holds. The
// order below builds three sets of rows; alternating the sizes would build them again and again.
BENCHMARK(quorix::XlsxExport)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::XlsxBare)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::XlsxExport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::XlsxBare)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::XlsxExport)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::XlsxBare)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::SqliteExport)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quorix::SqliteBare)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  quorix::PrintSummary();
  benchmark::Shutdown();
  return 0;
}
