#pragma once
// What every benchmark program shares to report its ratios: each figure is the median of ten
// repetitions, printed with its spread (the fastest and the slowest repetition); a repetition of
// a long benchmark is one iteration, of a short one as many iterations as a minimum time holds.
// Also the row counts of --rows and the processor the run is on.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quorix::bench {

constexpr int kRepetitions = 10;

// Ten repetitions of `b`, reported as their median, fastest and slowest.
inline benchmark::internal::Benchmark* Repeated(benchmark::internal::Benchmark* b) {
  return b->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
      });
}

// Registers `fn` as `name` on `rows`, in milliseconds, one iteration per repetition.
inline benchmark::internal::Benchmark* RepeatedOnRows(const char* name,
                                                      void (*fn)(benchmark::State&), int rows) {
  return Repeated(benchmark::RegisterBenchmark(name, fn)
                      ->Arg(rows)
                      ->Unit(benchmark::kMillisecond)
                      ->Iterations(1));
}

// A benchmark's time per iteration in microseconds: the median and the spread of its
// repetitions, and its counters as the median repetition has them.
struct Figure {
  double median = 0, min = 0, max = 0;
  std::map<std::string, double> counters;
  bool Ok() const { return median > 0; }
  double Counter(const std::string& name) const {
    const auto it = counters.find(name);
    return it == counters.end() ? 0 : it->second;
  }
};

// "12.3 us (11.9-13.4)", in milliseconds from 10 ms up.
inline std::string Describe(double us, double min, double max) {
  const bool ms = us >= 10000;
  const double k = ms ? 1e-3 : 1;
  char text[96];
  std::snprintf(text, sizeof text, "%.*f %s (%.*f-%.*f)", ms ? 2 : 1, us * k, ms ? "ms" : "us",
                ms ? 2 : 1, min * k, ms ? 2 : 1, max * k);
  return text;
}
inline std::string Describe(const Figure& f) { return Describe(f.median, f.min, f.max); }

// "1.23x".
inline std::string Times(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", ratio);
  return text;
}

// "1.23x (target <= 1.5x: met)".
inline std::string Against(double ratio, const char* comparison, double target) {
  const bool atMost = std::strcmp(comparison, "<=") == 0;
  const bool met = atMost ? ratio <= target : ratio >= target;
  char text[96];
  std::snprintf(text, sizeof text, "%.2fx (target %s %gx: %s)", ratio, comparison, target,
                met ? "met" : "MISSED");
  return text;
}

// The processor's model name with its family and model numbers, as /proc/cpuinfo gives them.
inline std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line, name = "unknown processor", family, model;
  const auto value = [&] {
    const auto colon = line.find(':');
    return colon == std::string::npos ? std::string() : line.substr(colon + 2);
  };
  while (std::getline(in, line) && line.rfind("model name", 0) != 0) {
    if (line.rfind("cpu family", 0) == 0) family = value();
    if (line.rfind("model\t", 0) == 0) model = value();
  }
  if (line.rfind("model name", 0) == 0) name = value();
  return name + " (family " + family + ", model " + model + ")";
}

// Keeps the figures of every run by name: the function's name without its namespace, then "/"
// and the arguments when it has some ("SortByText/100000").
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  bool ReportContext(const Context& context) override {
    std::printf("processor: %s\n", CpuModel().c_str());
    std::fflush(stdout);
    return ConsoleReporter::ReportContext(context);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const double us =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
      Figure& f = figures_[Key(run)];
      if (run.run_type == Run::RT_Iteration) {  // without repetitions: the one run
        f.median = f.min = f.max = us;
        Counters(run, f);
      } else if (run.aggregate_name == "median") {
        f.median = us;
        Counters(run, f);
      } else if (run.aggregate_name == "min") {
        f.min = us;
      } else if (run.aggregate_name == "max") {
        f.max = us;
      }
    }
  }

  // The figure of `name`; not Ok when it did not run.
  Figure Find(const std::string& name) const {
    const auto it = figures_.find(name);
    return it == figures_.end() ? Figure{} : it->second;
  }

 private:
  static std::string Key(const Run& run) {
    std::string name = run.run_name.function_name;
    const auto colons = name.rfind("::");
    if (colons != std::string::npos) name = name.substr(colons + 2);
    return run.run_name.args.empty() ? name : name + "/" + run.run_name.args;
  }
  static void Counters(const Run& run, Figure& f) {
    for (const auto& [name, counter] : run.counters) f.counters[name] = counter.value;
  }

  std::map<std::string, Figure> figures_;
};

// Takes --rows=N[,N...] out of the command line; `defaults` without it.
inline std::vector<int> RowCounts(int& argc, char** argv, std::vector<int> defaults) {
  std::vector<int> rows;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--rows=", 7) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    for (const char* p = arg + 7; *p;) {
      char* end = nullptr;
      const long n = std::strtol(p, &end, 10);
      if (end == p || n <= 0) {
        std::fprintf(stderr, "--rows takes positive row counts separated by commas: %s\n", arg);
        std::exit(2);
      }
      rows.push_back(static_cast<int>(n));
      p = *end == ',' ? end + 1 : end;
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return rows.empty() ? defaults : rows;
}

}  // namespace quorix::bench
