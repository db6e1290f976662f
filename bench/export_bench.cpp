// The exports of 200,000 rows x 20 columns (8 numbers, 8 texts, 4 dates) against their floors:
// the workbook against a bare libxlsxwriter loop in constant-memory mode writing the same cells
// from plain arrays, and the SQLite file against a bare sqlite3 loop of prepared inserts in one
// transaction. The workbook is also written at 50,000 and 100,000 rows, with the peak memory of
// each export above what the process held before it (the dataset's own), to show it flat. --rows
// gives other counts (`./quorix bench --scale`: 100,000 and 1,000,000), each export at each.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "data/client_dataset.h"
#include "framework/export/export_fields.h"
#include "framework/export/q_access_export.h"
#include "framework/export/xlsx_export.h"

namespace quorix {
namespace {

// Times two exports of a generated data set and a hand-written loop for each, and records how much
// memory each adds. DataOf() holds the rows twice, as a data set for the exports and as plain
// arrays for the loops, and replaces both when another size is asked for. Measure() wraps each
// body, resets the memory peak before it and deletes the output afterwards. Benchmarks are
// therefore registered size by size, so that the rows are built once per size, and the summary
// pairs each export with its loop by name and row count.
constexpr int kInts = 4, kFloats = 4, kTexts = 8, kDates = 2, kDateTimes = 2;
// 4 + 4 + 8 + 2 + 2 = 20. The data set, both bare loops and the table definition rely on this
// order of kinds: integers, floats, texts, dates, then dates with a time.
constexpr int kColumns = kInts + kFloats + kTexts + kDates + kDateTimes;

// The rows as a bare loop holds them.
struct PlainRow {
  // The integers come first, at 0 to 3, and the floats follow at 4 to 7. In both date arrays the
  // entries from kDates on carry a time; the workbook loop uses the serial numbers and the SQLite
  // loop the ISO texts.
  double numbers[kInts + kFloats];
  std::string texts[kTexts];
  double dates[kDates + kDateTimes];
  std::string isoDates[kDates + kDateTimes];
};

// The same rows in two forms; a row count of 0 means nothing has been built yet.
struct Data {
  int rows = 0;
  std::unique_ptr<TClientDataSet> dataSet;
  std::vector<PlainRow> plain;
};

std::string Name(const char* prefix, int i) { return prefix + std::to_string(i); }

// One data set at a time: the benchmarks of one size run one after the other.
Data& DataOf(int rows) {
  static Data data;
  // Repetitions and benchmarks of the same size share the rows already built.
  if (data.rows == rows) return data;
  // Frees the old rows before the new ones are built, so two sizes are not in memory together. A
  // reference from an earlier call now refers to the new contents.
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
      row.emplace_back(r * (i + 1));
      p.numbers[i] = r * (i + 1);
    }
    for (int i = 0; i < kFloats; ++i) {
      const double v = r * 1.25 + i / 3.0;
      row.emplace_back(v);
      p.numbers[kInts + i] = v;
    }
    for (int i = 0; i < kTexts; ++i) {
      // Odd columns get the longer text: row 7 gives "Empleado 7" and "Empleado 7 de la planta".
      // Even with a six-digit row number that is 28 characters, within the declared 40.
      std::string t = "Empleado " + std::to_string(r) + (i % 2 ? " de la planta" : "");
      // Copied into the row first, because the next statement moves the string into the plain row
      // and leaves it unspecified.
      row.emplace_back(t);
      p.texts[i] = std::move(t);
    }
    for (int i = 0; i < kDates + kDateTimes; ++i) {
      // Whole days run from 40000 to 44999 and then repeat. The last two columns add 0.375 of a
      // day, which is 09:00: row 5001 holds 40001 and 40001.375.
      const TDateTime d(40000 + r % 5000 + (i >= kDates ? 0.375 : 0));
      row.emplace_back(d);
      p.dates[i] = d.Value();
      p.isoDates[i] = FormatIso(d);
    }
    packet.rows.push_back(std::move(row));
  }
  data.dataSet = std::make_unique<TClientDataSet>("BENCH");
  data.dataSet->SetData(std::move(packet));
  return data;
}

std::vector<std::string> FieldNames(const TDataSet& ds) {
  std::vector<std::string> names;
  for (int i = 0; i < ds.FieldCount(); ++i) names.push_back(ds.Fields(i).FieldName());
  return names;
}

// The process id keeps two runs at the same time from writing to one file. Within a process the
// name stays the same, so Measure() can delete what a body wrote.
std::filesystem::path OutFile(const char* ext) {
  return std::filesystem::temp_directory_path() /
         ("quorix-bench-export-" + std::to_string(getpid()) + ext);
}

// Peak memory: the high-water mark is reset to the current size before a run.
long StatusKb(const char* key) {
  // Takes the number after the key and ignores the unit: "VmHWM:   2048 kB" gives 2048. Without
  // such a line the result is 0.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return 0;
}
// Returns the size the peak starts from, to be subtracted from the peak after the run.
long ResetPeak() {
  malloc_trim(0);  // memory freed by earlier runs would hide this run's growth
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS:");
}

// Runs `body` once per iteration with the peak memory it adds as a counter.
template <typename Body>
void Measure(benchmark::State& state, Body body) {
  for (auto _ : state) {
    // Trimming the heap and resetting the peak are kept out of the time.
    state.PauseTiming();
    const long base = ResetPeak();
    state.ResumeTiming();
    body();
    // The rows were built before the base was taken, so they do not count. A base of 300,000 kB
    // and a peak of 310,240 kB give 10.0.
    state.counters["peak_MB"] = static_cast<double>(StatusKb("VmHWM:") - base) / 1024.0;
  }
  // Either name is removed whichever benchmark ran; removing a file that does not exist is not an
  // error.
  std::filesystem::remove(OutFile(".xlsx"));
  std::filesystem::remove(OutFile(".sqlite"));
}

void XlsxExport(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  // The columns are chosen before the timing starts, so just the writing is measured.
  const auto fields =
      ChosenExportFields(*d.dataSet, FieldNames(*d.dataSet), ExportTarget::Spreadsheet);
  Measure(state, [&] {
    if (!ExportToXlsx(*d.dataSet, fields, OutFile(".xlsx"))) state.SkipWithError("stopped");
  });
}

void XlsxBare(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  Measure(state, [&] {
    lxw_workbook_options options{};
    // In this mode a row is flushed to disk once a later one is begun, so memory stays flat, but
    // cells have to be written row by row from the top.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>("/tmp");
    lxw_workbook* wb = workbook_new_opt(OutFile(".xlsx").c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "BENCH");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // A workbook stores a date as a plain number; the format is what shows it as one.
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
      // Row 0 holds the headings, so the first plain row goes to row 1.
      const lxw_row_t row = static_cast<lxw_row_t>(r + 1);
      lxw_col_t c = 0;
      for (double n : p.numbers) worksheet_write_number(ws, row, c++, n, nullptr);
      for (const std::string& t : p.texts) worksheet_write_string(ws, row, c++, t.c_str(), nullptr);
      for (int i = 0; i < kDates + kDateTimes; ++i)
        worksheet_write_number(ws, row, c++, p.dates[i], i < kDates ? date : dateTime);
    }
    // Assembles and writes the final file and frees the workbook, which is why it belongs inside
    // the timed body.
    workbook_close(wb);
  });
}

void SqliteExport(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  TQAccessExport exporter;
  exporter.SetDataSet(d.dataSet.get());
  exporter.SetCampos(FieldNames(*d.dataSet));
  Measure(state, [&] {
    if (!exporter.ExportarDataSet(OutFile(".sqlite"))) state.SkipWithError("stopped");
  });
}

void SqliteBare(benchmark::State& state) {
  Data& d = DataOf(static_cast<int>(state.range(0)));
  Measure(state, [&] {
    const std::string path = OutFile(".sqlite");
    // A file left by an earlier iteration would already contain the table, and creating it would
    // fail.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string create = "CREATE TABLE BENCH (", insert = "INSERT INTO BENCH VALUES (";
    // Builds "C0 INTEGER,C1 INTEGER,..." and the matching "?,?,..." together. Columns 0 to 3 are
    // integers, 4 to 7 doubles, 8 to 15 texts and 16 to 19 dates; the closing parentheses are
    // added where the statements are used.
    for (int c = 0; c < kColumns; ++c) {
      create += (c ? ",C" : "C") + std::to_string(c) +
                (c < kInts                      ? " INTEGER"
                 : c < kInts + kFloats          ? " DOUBLE"
                 : c < kInts + kFloats + kTexts ? " VARCHAR (40)"
                                                : " DATETIME");
      insert += c ? ",?" : "?";
    }
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    // Without an explicit transaction each insert would commit by itself, and the commits would
    // outweigh the inserts.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    // Prepared after the table exists, since compiling the insert needs its definition.
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &s, nullptr);
    for (const PlainRow& p : d.plain) {
      // Parameters are numbered from 1, so the four loops fill 1 to 20.
      int c = 1;
      for (int i = 0; i < kInts; ++i)
        sqlite3_bind_int64(s, c++, static_cast<sqlite3_int64>(p.numbers[i]));
      for (int i = kInts; i < kInts + kFloats; ++i) sqlite3_bind_double(s, c++, p.numbers[i]);
      // SQLITE_STATIC makes SQLite use the string without copying it, which holds because the
      // plain rows stay unchanged until the statement is finalized.
      for (const std::string& t : p.texts)
        sqlite3_bind_text(s, c++, t.c_str(), static_cast<int>(t.size()), SQLITE_STATIC);
      for (const std::string& t : p.isoDates)
        sqlite3_bind_text(s, c++, t.c_str(), static_cast<int>(t.size()), SQLITE_STATIC);
      sqlite3_step(s);
      // A stepped statement must be reset before it takes new values; the old bindings are then
      // overwritten in full by the next row.
      sqlite3_reset(s);
    }
    // Finalized before the close, because sqlite3_close refuses a connection that still has
    // statements.
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  });
}

void PrintSummary(const bench::MedianReporter& r, const std::vector<int>& xlsxRows,
                  const std::vector<int>& sqliteRows) {
  // Prints one comparison, or nothing if either side has no figure. For a target of 1.15, 2,200 ms
  // against 2,000 ms is 1.10x and met, while 2,400 ms is 1.20x and missed.
  const auto line = [&](const char* ours, const char* peer, int rows, double target) {
    const std::string n = "/" + std::to_string(rows);
    const bench::Figure a = r.Find(ours + n), b = r.Find(peer + n);
    if (!a.Ok() || !b.Ok()) return;
    std::printf("%-12s %8d rows %-26s (peak %6.1f MB) vs %-12s %-26s (peak %6.1f MB): %s\n", ours,
                rows, bench::Describe(a).c_str(), a.Counter("peak_MB"), peer,
                bench::Describe(b).c_str(), b.Counter("peak_MB"),
                bench::Against(a.median / b.median, "<=", target).c_str());
  };
  std::printf("\nmedians of ten repetitions (fastest-slowest):\n");
  for (int rows : xlsxRows) line("XlsxExport", "XlsxBare", rows, 1.15);
  for (int rows : sqliteRows) line("SqliteExport", "SqliteBare", rows, 1.3);
}

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  // The empty default tells "no --rows given" apart from a list, so that the two exports can have
  // different default sizes.
  const std::vector<int> given = quorix::bench::RowCounts(argc, argv, {});
  const std::vector<int> xlsxRows = given.empty() ? std::vector<int>{50000, 100000, 200000} : given;
  const std::vector<int> sqliteRows = given.empty() ? std::vector<int>{200000} : given;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // One data set at a time: every benchmark of one size runs before the next size is built.
  std::vector<int> sizes = xlsxRows;
  // Adds the sizes the workbook list lacks. By default 200,000 is already there, so three sizes
  // remain and the SQLite pair joins the last.
  for (int rows : sqliteRows)
    if (std::find(sizes.begin(), sizes.end(), rows) == sizes.end()) sizes.push_back(rows);
  for (int rows : sizes) {
    // Registration order is the order of running, so going through the sizes here is what spares
    // DataOf() from rebuilding between benchmarks.
    const auto add = [rows](const char* name, void (*fn)(benchmark::State&)) {
      quorix::bench::RepeatedOnRows(name, fn, rows);
    };
    if (std::find(xlsxRows.begin(), xlsxRows.end(), rows) != xlsxRows.end()) {
      // The summary looks these four names up as text, so they must stay the same in both places.
      add("XlsxExport", quorix::XlsxExport);
      add("XlsxBare", quorix::XlsxBare);
    }
    if (std::find(sqliteRows.begin(), sqliteRows.end(), rows) != sqliteRows.end()) {
      add("SqliteExport", quorix::SqliteExport);
      add("SqliteBare", quorix::SqliteBare);
    }
  }
  quorix::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  quorix::PrintSummary(reporter, xlsxRows, sqliteRows);
  benchmark::Shutdown();
  return 0;
}
