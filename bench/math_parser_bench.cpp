// TMathParser against muparser on the same formulas. TMathParser parses and evaluates from the
// text on every Parse (it keeps nothing between evaluations) and resolves identifiers through
// its OnGetVar callback the way the indicator module does: by the engine's index of the
// snapshot's codes and their values. The peers: muparser's SetExpr followed by Eval, and
// muparser's Eval alone on an expression compiled beforehand. A summary after the run prints
// the ratios per formula and their geometric means.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench_stats.h"
#include "data/client_dataset.h"
#include "engine/code_index.h"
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

// The engine's own lookup: the index of the snapshot's codes with their values, read as the
// indicator module's handler reads a name.
const quorix::CodeIndex& SnapshotIndex() {
  static quorix::TClientDataSet snapshot;
  static quorix::CodeIndex index(snapshot, "COD_VARI", "VAL_VARI");
  if (!snapshot.Active()) {
    quorix::DataPacket packet;
    packet.fields = {{"COD_VARI", quorix::FieldType::String, 10},
                     {"VAL_VARI", quorix::FieldType::Float}};
    for (const auto& [name, value] : kValues)
      packet.rows.push_back({quorix::Variant(name), quorix::Variant(value)});
    snapshot.SetData(std::move(packet));
  }
  return index;
}

quorix::TMathParser::TGetVarEvent EngineLookUp() {
  return [&index = SnapshotIndex()](quorix::TMathParser&, std::string_view name, long double& value,
                                    bool& found) {
    const quorix::CodeIndex::Row* row = index.Find(name);
    if (!row) return;
    row->Read(value);
    found = true;
  };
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

void OurParse(benchmark::State& state, int index) {
  quorix::TMathParser parser;
  parser.SetOnGetVar(EngineLookUp());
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
  const quorix::TMathParser::TGetVarEvent handler = EngineLookUp();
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
    parser.SetOnGetVar(EngineLookUp());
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

// Whether the processor is an AMD Zen 5 or later (family 26 up), where the 80-bit arithmetic is
// relatively slower than on the Intel machines the precompiled target was set on.
bool AmdZen5OrLater() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  bool amd = false;
  while (std::getline(in, line)) {
    if (line.rfind("vendor_id", 0) == 0) amd = line.find("AuthenticAMD") != std::string::npos;
    if (line.rfind("cpu family", 0) == 0)
      return amd && std::atoi(line.c_str() + line.find(':') + 1) >= 26;
  }
  return false;
}

// The console report, then the ratios per formula from the medians of ten repetitions.
class SummaryReporter : public quorix::bench::MedianReporter {
 public:
  void PrintSummary() const {
    std::printf(
        "\nformula  tokens  TMathParser  muparser set+eval  muparser eval   speed-up vs set+eval   "
        "time / precompiled eval   (ours: fastest-slowest)\n"
        "                   (ns)            (ns)              (ns)\n");
    double logSpeedUp = 0, logRatio = 0, logReader = 0;
    int counted = 0;
    for (int i = 0; i < kFormulaCount; ++i) {
      const std::string id = Id(i);
      const quorix::bench::Figure ours = Find("TMathParser/" + id);
      const quorix::bench::Figure setEval = Find("muparser_SetExpr_Eval/" + id);
      const quorix::bench::Figure eval = Find("muparser_Eval/" + id);
      const quorix::bench::Figure reader = Find("TMathParser_reader_alone/" + id);
      if (!ours.Ok() || !setEval.Ok() || !eval.Ok() || !reader.Ok()) continue;
      const double speedUp = setEval.median / ours.median;
      const double ratio = ours.median / eval.median;
      std::printf("%-7s  %6d  %11.1f  %17.1f  %13.1f   %19.1fx   %22.2fx   (%.3f-%.3f us)\n",
                  id.c_str(), Tokens(i), ours.median * 1e3, setEval.median * 1e3, eval.median * 1e3,
                  speedUp, ratio, ours.min, ours.max);
      logSpeedUp += std::log(speedUp);
      logRatio += std::log(ratio);
      logReader += std::log(reader.median / eval.median);
      ++counted;
    }
    if (counted == 0) return;
    const double speedUp = std::exp(logSpeedUp / counted), ratio = std::exp(logRatio / counted);
    const double target = AmdZen5OrLater() ? 6 : 5;
    std::printf("geometric mean over %d formulas (medians of ten repetitions, on %s):\n"
                "  speed-up against muparser SetExpr+Eval %s\n"
                "  time against muparser's precompiled Eval %s\n",
                counted, quorix::bench::CpuModel().c_str(),
                quorix::bench::Against(speedUp, ">=", 50).c_str(),
                quorix::bench::Against(ratio, "<=", target).c_str());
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
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!SameResults()) return 1;
  for (int i = 0; i < kFormulaCount; ++i) {
    const std::string id = SummaryReporter::Id(i);
    for (auto* b :
         {benchmark::RegisterBenchmark(("TMathParser/" + id).c_str(), OurParse, i),
          benchmark::RegisterBenchmark(("TMathParser_reader_alone/" + id).c_str(), ReaderAlone, i),
          benchmark::RegisterBenchmark(("muparser_SetExpr_Eval/" + id).c_str(), PeerSetAndEval, i),
          benchmark::RegisterBenchmark(("muparser_Eval/" + id).c_str(), PeerEval, i)})
      quorix::bench::Repeated(b->MinTime(0.02));
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
