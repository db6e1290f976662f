// A generated dynamic report of 10 columns laid out and written to PDF, for 2,500 and 10,000
// rows of an in-memory dataset: sheets per second, and the heap the report adds above the
// dataset at its peak (sampled after every sheet), which must not grow with the rows. Its peer
// paints the same cell texts straight onto a QPdfWriter, rows of fixed height, no layout.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "data/client_dataset.h"
#include "framework/report/dataset_report_source.h"
#include "framework/report/generated_template.h"
#include "framework/report/report_layout.h"
#include "framework/ui/report/qt_text_measure.h"
#include "framework/ui/report/report_pdf.h"

namespace quorix {
namespace {

// The dataset, the report's field list and the peer's drawing loop all use this count, so they
// stay in step.
constexpr int kColumns = 10;

// Bytes in allocated blocks according to glibc, so the figure depends on that allocator.
size_t HeapInUse() { return mallinfo2().uordblks; }

// The process id in the name keeps two runs at the same time from writing the same file.
std::string PdfPath() {
  return (std::filesystem::temp_directory_path() /
          ("quorix-report-bench-" + std::to_string(getpid()) + ".pdf"))
      .string();
}

// The rows, built once per size.
TClientDataSet& Rows(int count) {
  // The map owns the datasets through pointers, so a returned reference stays valid when another
  // size is added.
  static std::map<int, std::unique_ptr<TClientDataSet>> built;
  auto& slot = built[count];
  if (slot) return *slot;
  slot = std::make_unique<TClientDataSet>();
  std::vector<FieldDef> defs;
  for (int c = 0; c < kColumns; ++c) {
    // Odd columns hold numbers and even ones text: row 3 has 5.5 in column 1 and "Texto 3-2" in
    // column 2.
    defs.push_back({"CAM_" + std::to_string(c), c % 2 ? FieldType::Float : FieldType::String, 30});
  }
  slot->SetFieldDefs(defs);
  slot->CreateDataSet();
  for (int r = 0; r < count; ++r) {
    slot->Append();
    for (int c = 0; c < kColumns; ++c) {
      slot->Fields(c).SetValue(
          c % 2 ? Variant(r * 1.5 + c)
                : Variant("Texto " + std::to_string(r) + "-" + std::to_string(c)));
    }
    slot->Post();
  }
  return *slot;
}

// The company row of the page header.
TClientDataSet& Company() {
  static TClientDataSet company;
  // An active dataset has been filled by an earlier call, so the row is appended only once.
  if (company.Active()) return company;
  company.SetFieldDefs({{"NOM_EMPR", FieldType::String, 60},
                        {"NIT_EMPR", FieldType::Float},
                        {"BMP_REPO", FieldType::Blob}});
  company.CreateDataSet();
  company.Append();
  company.FieldByName("NOM_EMPR").SetValue(Variant("Empresa de prueba"));
  company.FieldByName("NIT_EMPR").SetValue(Variant(900100));
  company.Post();
  return company;
}

// Pairs each title with a column by number: "Campo 3" shows cam_3, the fourth column of Rows.
std::vector<ReportField> Fields() {
  std::vector<ReportField> fields;
  for (int c = 0; c < kColumns; ++c)
    fields.push_back({"Campo " + std::to_string(c), "cam_" + std::to_string(c)});
  return fields;
}

void ReportToPdf(benchmark::State& state) {
  const TClientDataSet& rows = Rows(static_cast<int>(state.range(0)));
  // Both sources live outside the loop because the context holds only pointers to them while the
  // report is laid out and written.
  const DataSetReportSource source(rows), company(Company());
  const QtTextMeasure measure;
  const std::string path = PdfPath();
  int pages = 0;
  size_t peak = 0;
  for (auto _ : state) {
    malloc_trim(0);
    // Taken with the dataset already in memory, so the difference measured later is what the
    // report adds.
    const size_t before = HeapInUse();
    ReportContext context;
    context.sources["QryDatos"] = &source;
    context.sources["QryGnEmpre"] = &company;
    context.variables["gStTitulo"] = "Reporte";
    const ReportLayout layout(GenerarReporte(Fields()), context, measure);
    WriteReportPdf(layout, path, [&](int, int) {
      const size_t now = HeapInUse();
      // The sizes are unsigned, so a heap smaller than at the start counts as 0 instead of
      // wrapping to a huge number. The peak is the highest over all iterations.
      peak = std::max(peak, now > before ? now - before : 0);
    });
    pages += layout.PageCount();
  }
  std::filesystem::remove(path);
  state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
  state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024;
}

void PeerDirectPdf(benchmark::State& state) {
  const TClientDataSet& rows = Rows(static_cast<int>(state.range(0)));
  const std::string path = PdfPath();
  const int count = rows.RowCount();
  constexpr double kRowHeight = 15.12, kWidth = 98;
  const int perPage = 55;
  int pages = 0;
  for (auto _ : state) {
    QPdfWriter writer(QString::fromStdString(path));
    // Resolution and orientation are set before the painter starts, so they hold from the first
    // page; at 96 dpi one unit is 1/96 inch.
    writer.setResolution(96);
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&writer);
    painter.setFont(QFont("Arial", 8));
    for (int r = 0; r < count; ++r) {
      // The writer opens with a page ready, so row 0 must not ask for one. For 2,500 rows this
      // adds 45 pages, and the count after the loop adds the last, 46 in all.
      if (r > 0 && r % perPage == 0) {
        writer.newPage();
        ++pages;
      }
      const double y = 100 + (r % perPage) * kRowHeight;
      for (int c = 0; c < kColumns; ++c) {
        painter.drawText(QRectF(38 + c * kWidth, y, kWidth, kRowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         QString::fromStdString(rows.RowText(r, rows.Fields(c))));
      }
    }
    painter.end();
    ++pages;
  }
  std::filesystem::remove(path);
  state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

}  // namespace
}  // namespace quorix

// Each argument is a row count, read through state.range(0). One iteration writes one whole PDF.
BENCHMARK(quorix::ReportToPdf)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(quorix::PeerDirectPdf)
    ->Arg(2500)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
  // Must be set before QApplication is created, which picks its platform then; offscreen needs no
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Builds both datasets before any benchmark starts. The sizes match the registered arguments;
  // another size would be built on its first use.
  quorix::Rows(2500);
  quorix::Rows(10000);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
