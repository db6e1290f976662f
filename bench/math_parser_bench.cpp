// TMathParser against muparser on the same formulas. TMathParser parses and evaluates from the
// text on every Parse (it keeps nothing between evaluations) and resolves identifiers through
// its OnGetVar callback into a hash map. The peers: muparser's SetExpr followed by Eval, and
// muparser's Eval alone on an expression compiled beforehand. A summary after the run prints
// the ratios per formula and their geometric means.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math_parser.h"
#include "engine/math_token_reader.h"

namespace {

struct Formula {
  const char* ours;
  const char* muparser;  // the same formula in muparser's syntax
};

// From short to long; the last ones have more than 40 tokens, functions and nesting.
const Formula kFormulas[] = {
    {"A*B", "A*B"},
    {"A+B*C", "A+B*C"},
    {"SAL_BASE/DIAS_MES", "SAL_BASE/DIAS_MES"},
    {"(A+B)*C", "(A+B)*C"},
    {"A-B/C+D", "A-B/C+D"},
    {"-A*B+C", "-A*B+C"},
    {"HRS_EXTR*VAL_HORA*1.5", "HRS_EXTR*VAL_HORA*1.5"},
    {"ROUND(TOT_DEVE*0.12)", "rint(TOT_DEVE*0.12)"},
    {"ABS(A-B)/B*100", "abs(A-B)/B*100"},
    {"SQRT(A*A+B*B)", "sqrt(A*A+B*B)"},
    {"(ING_MES-EGR_MES)/ING_MES*100", "(ING_MES-EGR_MES)/ING_MES*100"},
    {"A^2+B^0.5", "A^2+B^0.5"},
    {"EXP(-A/10)*100", "exp(-A/10)*100"},
    {"LN(1+B/100)*C", "ln(1+B/100)*C"},
    {"BASE(SAL_BASE)*1.1+CANT(NUM_EMPL)*25", "base(SAL_BASE)*1.1+cant(NUM_EMPL)*25"},
    {"SIN(A)*COS(B)+COS(A)*SIN(B)", "sin(A)*cos(B)+cos(A)*sin(B)"},
    {"ATAN(A/B)*180/3.14159265358979", "atan(A/B)*180/3.14159265358979"},
    {"((A+B)*(C-D))/((E+F)*(G-H))", "((A+B)*(C-D))/((E+F)*(G-H))"},
    {"((((A+B)*C-D)/E+F)*G-H)/(A+1)", "((((A+B)*C-D)/E+F)*G-H)/(A+1)"},
    {"TRUNC(DIAS_TRAB/7)*SAL_SEMA+(DIAS_TRAB-TRUNC(DIAS_TRAB/7)*7)*SAL_DIAR",
     "trunc(DIAS_TRAB/7)*SAL_SEMA+(DIAS_TRAB-trunc(DIAS_TRAB/7)*7)*SAL_DIAR"},
    {"(SAL_BASE*DIAS_TRAB/DIAS_MES+HRS_EXTR*VAL_HORA*1.5-ABS(DESC_AUSE))*(1+ROUND(ANTIG/3)*0.02)/(NUM_EMPL+1)",
     "(SAL_BASE*DIAS_TRAB/DIAS_MES+HRS_EXTR*VAL_HORA*1.5-abs(DESC_AUSE))*(1+rint(ANTIG/3)*0.02)/(NUM_EMPL+1)"},
    {"SQRT(ABS((A*B-C*D)/(E+F)))+LN(1+EXP(-(G-H)/10))*(A+B+C+D)/4-SQR(E-F)/(G*G+1)+ROUND(H*100)/100",
     "sqrt(abs((A*B-C*D)/(E+F)))+ln(1+exp(-(G-H)/10))*(A+B+C+D)/4-sqr(E-F)/(G*G+1)+rint(H*100)/100"},
    {"(ING_MES-EGR_MES)/(ING_MES+1)*100 + SQR(NUM_EMPL/10) - (HRS_EXTR*VAL_HORA + SAL_BASE*0.05)/(DIAS_MES*8) "
     "+ ABS(A-B)*(C+D)/(E+F+G+H) - TRUNC(ANTIG/5)*2.5 + (A*B+C*D-E*F+G*H)/100",
     "(ING_MES-EGR_MES)/(ING_MES+1)*100 + sqr(NUM_EMPL/10) - (HRS_EXTR*VAL_HORA + SAL_BASE*0.05)/(DIAS_MES*8) "
     "+ abs(A-B)*(C+D)/(E+F+G+H) - trunc(ANTIG/5)*2.5 + (A*B+C*D-E*F+G*H)/100"},
};
constexpr int kFormulaCount = sizeof kFormulas / sizeof kFormulas[0];

// Identifier values, positive so that every function stays in its domain.
const std::map<std::string, double> kValues = {{"A", 3.5},
                                               {"B", 12.25},
                                               {"C", 7},
                                               {"D", 2.75},
                                               {"E", 1.5},
                                               {"F", 4},
                                               {"G", 9.5},
                                               {"H", 0.375},
                                               {"SAL_BASE", 1850},
                                               {"DIAS_MES", 30},
                                               {"DIAS_TRAB", 26},
                                               {"HRS_EXTR", 14.5},
                                               {"VAL_HORA", 11.2},
                                               {"TOT_DEVE", 2345.67},
                                               {"ING_MES", 125000},
                                               {"EGR_MES", 98000},
                                               {"NUM_EMPL", 42},
                                               {"SAL_SEMA", 430},
                                               {"SAL_DIAR", 61.5},
                                               {"DESC_AUSE", -35},
                                               {"ANTIG", 11}};

// The identifier table of the benchmark: a flat open-addressing hash map (power-of-two
// capacity, linear probing) looked up by std::string_view, so no string is built per lookup.
// A name of up to 16 bytes is held as a key of two words and its length that tell it apart
// exactly (overlapping loads of its first and last bytes), so a probe compares integers;
// longer names are compared in full. This is as cheap a resolution by name as a fair peer
// allows: muparser's precompiled Eval reads its variables through pointers, with no lookup.
class NameTable {
 public:
  void Insert(const std::string& name, long double value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(Slot{KeyOf(name), name, value});
  }

  // Sets value and found when the table knows the name. A long name is looked up out of line,
  // by a tail call, so the common path calls nothing and saves no register.
  void LookUp(std::string_view name, long double& value, bool& found) const {
    if (name.size() > 16) return LookUpLong(name, value, found);
    Copy(Find<false>(name), value, found);
  }

 private:
  struct Key {
    uint64_t first = 0;
    uint64_t last = 0;
    std::size_t length = 0;  // 0: free slot
  };
  struct Slot {
    Key key;
    std::string name;
    long double value = 0;
  };

  // The slot of `name`, or nullptr; names longer than 16 bytes are compared in full.
  template <bool kLong>
  const long double* Find(std::string_view name) const {
    const Key key = KeyOf(name);
    for (std::size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.key.length == key.length && slot.key.first == key.first &&
          slot.key.last == key.last && (!kLong || slot.name == name)) {
        return &slot.value;
      }
      if (slot.key.length == 0) return nullptr;
    }
  }

  __attribute__((noinline)) void LookUpLong(std::string_view name, long double& value,
                                            bool& found) const {
    Copy(Find<true>(name), value, found);
  }

  static void Copy(const long double* slot, long double& value, bool& found) {
    if (slot == nullptr) return;
    std::memcpy(&value, slot, 10);  // integer moves: an 80-bit store would stall the next read
    found = true;
  }

  static uint64_t Load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  static uint32_t Load4(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }

  static Key KeyOf(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    Key key;
    key.length = n;
    if (n >= 8) {
      key.first = Load8(p);
      key.last = Load8(p + n - 8);
    } else if (n >= 4) {
      key.first = Load4(p);
      key.last = Load4(p + n - 4);
    } else if (n > 0) {
      key.first = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
                  static_cast<unsigned char>(p[n - 1]) << 16;
    }
    return key;
  }

  static std::size_t Hash(const Key& key) {
    const uint64_t h =
        (key.first * 0x9E3779B97F4A7C15ull) ^ (key.last * 0xC4CEB9FE1A85EC53ull) ^ key.length;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  void Place(Slot slot) {
    for (std::size_t i = Hash(slot.key) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].key.length == 0) {
        slots_[i] = std::move(slot);
        ++count_;
        return;
      }
      if (slots_[i].name == slot.name) {
        slots_[i].value = slot.value;
        return;
      }
    }
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (Slot& slot : old) {
      if (slot.key.length != 0) Place(std::move(slot));
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

const NameTable& Table() {
  static const NameTable table = [] {
    NameTable t;
    for (const auto& [name, value] : kValues) t.Insert(name, value);
    return t;
  }();
  return table;
}

// The benchmark's handler: a lambda holding the table, so the call through OnGetVar is one
// indirect call with the lookup inlined into it.
quorix::TMathParser::TGetVarEvent LookUpIn(const NameTable& table) {
  return [&table](quorix::TMathParser&, std::string_view name, long double& value, bool& found) {
    table.LookUp(name, value, found);
  };
}

// The same look-up through the standard library's hash map, for comparison.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};
using VariableMap = std::unordered_map<std::string, long double, NameHash, std::equal_to<>>;

const VariableMap& StdMap() {
  static const VariableMap map = [] {
    VariableMap m;
    for (const auto& [name, value] : kValues) m.emplace(name, value);
    return m;
  }();
  return map;
}

void LookUpStd(quorix::TMathParser&, std::string_view name, long double& value, bool& found) {
  const VariableMap& map = StdMap();
  const auto it = map.find(name);
  if (it == map.end()) return;
  value = it->second;
  found = true;
}

double Square(double x) { return x * x; }
double Truncate(double x) { return std::trunc(x); }
double Same(double x) { return x; }

// A muparser parser that knows the variables and the functions muparser lacks.
struct Peer {
  std::map<std::string, double> values = kValues;
  mu::Parser parser;
  Peer() {
    for (auto& [name, value] : values) parser.DefineVar(name, &value);
    parser.DefineFun("sqr", Square);
    parser.DefineFun("trunc", Truncate);
    parser.DefineFun("base", Same);
    parser.DefineFun("cant", Same);
  }
};

void OurParse(benchmark::State& state, int index, bool standardMap) {
  quorix::TMathParser parser;
  if (standardMap) {
    parser.SetOnGetVar(LookUpStd);
  } else {
    parser.SetOnGetVar(LookUpIn(Table()));
  }
  parser.SetParseString(kFormulas[index].ours);
  for (auto _ : state) {
    parser.Parse();
    benchmark::DoNotOptimize(parser.ParseValue());
  }
}

// A bound, not a peer: the evaluator's own token reader over the whole formula, with every
// identifier handed to the same handler, and no parser state, stack or arithmetic at all. What
// Parse costs beyond this is the shift-reduce work and the extended arithmetic.
void ReaderAlone(benchmark::State& state, int index) {
  using quorix::math_tokens::Start;
  quorix::TMathParser parser;
  const quorix::TMathParser::TGetVarEvent handler = LookUpIn(Table());
  const std::string text = kFormulas[index].ours;
  for (auto _ : state) {
    const char* p = text.c_str();
    const char* const end = p + text.size();
    uint64_t sum = 0;  // of what was read, so that nothing is left out
    for (;;) {
      Start start;
      while ((start = quorix::math_tokens::kStarts[static_cast<unsigned char>(*p)]) == Start::Blank)
        ++p;
      if (start <= Start::CParen) {
        sum += static_cast<uint64_t>(start);
        ++p;
        continue;
      }
      const char* q = p;
      if (start == Start::Word) {
        const int function = quorix::math_tokens::ReadWord(p, q);
        if (function < 0) {
          long double value = 0;
          bool found = false;
          handler(parser, std::string_view(p, static_cast<std::size_t>(q - p)), value, found);
          uint64_t bits;
          std::memcpy(&bits, &value, sizeof bits);
          sum += bits + found;
        } else {
          sum += static_cast<uint64_t>(function);
        }
      } else if (start == Start::Number) {
        quorix::math_extended::Ext value;
        quorix::math_tokens::ReadNumber(p, end, q, value);
        sum += value.significand;
      } else {
        break;  // the end of the formula
      }
      p = q;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void PeerSetAndEval(benchmark::State& state, int index) {
  Peer peer;
  const std::string text = kFormulas[index].muparser;
  for (auto _ : state) {
    peer.parser.SetExpr(text);
    benchmark::DoNotOptimize(peer.parser.Eval());
  }
}

void PeerEval(benchmark::State& state, int index) {
  Peer peer;
  peer.parser.SetExpr(kFormulas[index].muparser);
  peer.parser.Eval();  // compiles the expression
  for (auto _ : state) benchmark::DoNotOptimize(peer.parser.Eval());
}

// Stops the run when the two evaluators disagree, so the times compare the same work.
bool SameResults() {
  bool same = true;
  for (int i = 0; i < kFormulaCount; ++i) {
    quorix::TMathParser parser;
    parser.SetOnGetVar(LookUpIn(Table()));
    parser.SetParseString(kFormulas[i].ours);
    parser.Parse();
    Peer peer;
    peer.parser.SetExpr(kFormulas[i].muparser);
    const double theirs = peer.parser.Eval();
    const long double ours = parser.ParseValue();
    if (parser.ParseError() || std::fabs(ours - theirs) > 1e-9L * std::fabs(ours)) {
      std::fprintf(stderr, "F%02d differs: ours %.17Lg (error %d), muparser %.17g\n", i + 1, ours,
                   parser.TokenError(), theirs);
      same = false;
    }
  }
  return same;
}

// Prints the console report and keeps the time per iteration of every run.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      // With --benchmark_repetitions the fastest repetition counts: on a shared machine the
      // slower ones measure the neighbours.
      const auto [it, inserted] = times_.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
      if (!inserted) it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
  }

  void PrintSummary() const {
    std::printf(
        "\nformula  tokens  TMathParser  muparser set+eval  muparser eval   speed-up vs set+eval   "
        "time / precompiled eval\n");
    double logSpeedUp = 0, logRatio = 0, logReader = 0;
    int counted = 0;
    for (int i = 0; i < kFormulaCount; ++i) {
      const std::string id = Id(i);
      const auto ours = times_.find("TMathParser/" + id);
      const auto setEval = times_.find("muparser_SetExpr_Eval/" + id);
      const auto eval = times_.find("muparser_Eval/" + id);
      const auto reader = times_.find("TMathParser_reader_alone/" + id);
      if (ours == times_.end() || setEval == times_.end() || eval == times_.end() ||
          reader == times_.end())
        continue;
      const double speedUp = setEval->second / ours->second;
      const double ratio = ours->second / eval->second;
      std::printf("%-7s  %6d  %11.1f  %17.1f  %13.1f   %19.1fx   %22.2fx\n", id.c_str(), Tokens(i),
                  ours->second, setEval->second, eval->second, speedUp, ratio);
      logSpeedUp += std::log(speedUp);
      logRatio += std::log(ratio);
      logReader += std::log(reader->second / eval->second);
      ++counted;
    }
    if (counted == 0) return;
    const double speedUp = std::exp(logSpeedUp / counted), ratio = std::exp(logRatio / counted);
    std::printf(
        "geometric mean over %d formulas: %.1fx faster than muparser SetExpr+Eval (target >= 50x: %s), "
        "%.2fx the time of muparser's precompiled Eval (target <= 5x: %s)\n",
        counted, speedUp, speedUp >= 50 ? "met" : "MISSED", ratio, ratio <= 5 ? "met" : "MISSED");
    std::printf(
        "the token reader and the handler calls alone, without parsing or arithmetic: %.2fx the time of "
        "muparser's precompiled Eval\n",
        std::exp(logReader / counted));
  }

  static std::string Id(int index) {
    char id[8];
    std::snprintf(id, sizeof id, "F%02d", index + 1);
    return id;
  }

 private:
  // Number of tokens of a formula, counted with the evaluator's own reader rules.
  static int Tokens(int index) {
    int tokens = 0;
    const std::string_view text = kFormulas[index].ours;
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == ' ') {
        ++i;
        continue;
      }
      ++tokens;
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '.') {
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) ||
                                   text[i] == '_' || text[i] == '.'))
          ++i;
      } else {
        ++i;
      }
    }
    return tokens;
  }

  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!SameResults()) return 1;
  for (int i = 0; i < kFormulaCount; ++i) {
    const std::string id = SummaryReporter::Id(i);
    benchmark::RegisterBenchmark(("TMathParser/" + id).c_str(), OurParse, i, false);
    benchmark::RegisterBenchmark(("TMathParser_std_unordered_map/" + id).c_str(), OurParse, i,
                                 true);
    benchmark::RegisterBenchmark(("TMathParser_reader_alone/" + id).c_str(), ReaderAlone, i);
    benchmark::RegisterBenchmark(("muparser_SetExpr_Eval/" + id).c_str(), PeerSetAndEval, i);
    benchmark::RegisterBenchmark(("muparser_Eval/" + id).c_str(), PeerEval, i);
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
