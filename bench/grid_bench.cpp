// The maintenance windows' data grid over 100,000 rows × 10 columns read through the in-process
// bridge on SQLite, offscreen, against its peer: the same rows in a QStandardItemModel behind a
// QTableView (sorted through a QSortFilterProxyModel), its numbers held as numbers (Qt::DisplayRole
// with a double) so that it sorts them as numbers too. Filling the peer's model is timed apart from
// its first paint; then a sort by a text and by a number column, scrolling from top to bottom page
// by page, and the memory each adds to the open dataset. Every figure is the median of ten
// repetitions.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <filesystem>
#include <memory>

#include "bench_stats.h"
#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/user_admin.h"
#include "widgets/ui/dataset_model.h"

namespace quorix {
namespace {

// The generator below multiplies a row index by 7919 in int. At this size the largest product is
// 99999 * 7919 = 791,892,081, which fits; from about 271,000 rows on it would overflow.
constexpr int kRows = 100000;
constexpr const char* kSelect =
    "SELECT COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, TIP_DOCU, COD_INTE, SEX_EMPL, NAC_IONA, FEC_NACI, EST_CIVI "
    "FROM BI_EMPLE WHERE COD_EMPR = 1";

// Counts the bytes malloc has handed out in the whole process, so just the difference of two
// readings is of use. Blocks that malloc serves by mmap are not in this field.
size_t HeapInUse() { return mallinfo2().uordblks; }

// Owns the SQLite file, the server and the open dataset that the benchmarks share. The rows are
// written directly to the database first, then read back through a logged-in bridge connection, so
// the dataset is filled the way a client fills it.
class BenchData {
 public:
  BenchData() {
    path_ = (std::filesystem::temp_directory_path() /
             ("quorix-grid-bench-" + std::to_string(getpid()) + ".sqlite"))
                .string();
    std::filesystem::remove(path_);
    std::unique_ptr<Database> db = OpenDatabase(path_);
    Migrate(*db);
    // One transaction holds all the inserts; with a commit for each row SQLite would make the
    // setup far slower.
    db->Begin(TxMode::ReadWrite);
    db->Execute(
        "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR, EMP_DEFA) VALUES (1, 'B', 'Bench', 1, 57, 'S')");
    const char* names[] = {"Ana", "Bruno", "Carla", "Diego", "Elena", "Fabio", "Gloria", "Hugo"};
    for (int i = 0; i < kRows; ++i) {
      // 7919 has no common factor with kRows, so the codes are a shuffled permutation of 1 to
      // 100,000 without duplicates and a sort by them has real work. Row i = 13 gets 102947 %
      // 100000 + 1 = 2948, the name "Fabio 13" and "Apellido 403".
      db->Execute(
          "INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, TIP_DOCU, COD_INTE, SEX_EMPL, "
          "NAC_IONA, FEC_NACI, EST_CIVI) VALUES (1, ?, ?, ?, 'CC', ?, ?, 'Colombiana', ?, 'S')",
          {Variant(static_cast<double>((i * 7919) % kRows + 1)),
           Variant(std::string(names[i % 8]) + " " + std::to_string(i % 997)),
           Variant("Apellido " + std::to_string((i * 31) % 1000)),
           Variant("INT" + std::to_string(i)), Variant(i % 2 ? "F" : "M"),
           Variant(EncodeDate(1960 + i % 40, 1 + i % 12, 1 + i % 28))});
    }
    db->Commit();
    AddUser(*db, "BENCH", "Bench", "bench-pass-1", HashCost::Minimal);
    GrantCompany(*db, "BENCH", 1, "D", "SSSSSSSSS");
    ServerSettings settings;
    settings.hashCost = HashCost::Minimal;
    settings.sleep = [](int) {};
    server_ = std::make_unique<ApplicationServer>(path_, std::move(settings));
    // The lambda keeps `this`, so the object must stay at one address; the static in Data() sees
    // to that.
    connection_.SetTransport([this](const SDCOMConnection&) { return server_->Connect(); });
    std::vector<Variant> args = {
        VarArrayOf({Variant("bench"), Variant("BENCH"), Variant("bench-pass-1"), Variant("D"),
                    Variant(1), Variant("QZelmi"), Variant("127.0.0.1"), Variant("BRIDGE")}),
        Variant(VariantArray(0, -1)), Variant(std::string())};
    // A code other than 0 is a refusal, with its text read from args[2]. That is why the arguments
    // are a named vector and not a temporary.
    if (connection_.AppServer().CallMethod("ProgramLogin", args).AsInteger() != 0)
      throw Error("bench login refused: " + VarToStr(args[2]));
    rows_.ProviderName = "DtsPTemporal";
    rows_.SetRemoteServer(&connection_);
    rows_.SetCommandText(kSelect);
    rows_.Open();
  }
  // Takes things down from the user to the used: dataset, connection, server, then files. The two
  // suffixes are SQLite's write-ahead log and its shared-memory index; removing a file that does
  // not exist is no error.
  ~BenchData() {
    rows_.Close();
    connection_.Close();
    server_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
  SClientDataSet& Rows() { return rows_; }

 private:
  std::string path_;
  std::unique_ptr<ApplicationServer> server_;
  SDCOMConnection connection_{"DCOMCnction"};
  SClientDataSet rows_{"QryBench"};
};

// Built on the first call and shared from then on, so a sort order left by one benchmark would
// reach the next. That is why they clear it.
BenchData& Data() {
  static BenchData data;
  return data;
}

// The peer's model: every cell of the open dataset as a QStandardItem, a number as its value
// (Qt::DisplayRole with a double), anything else as its display text.
std::unique_ptr<QStandardItemModel> PeerModel(TDataSet& d) {
  auto model = std::make_unique<QStandardItemModel>(d.RowCount(), d.FieldCount());
  for (int c = 0; c < d.FieldCount(); ++c)
    model->setHorizontalHeaderItem(
        c, new QStandardItem(QString::fromStdString(d.Fields(c).DisplayLabel())));
  for (int r = 0; r < d.RowCount(); ++r) {
    for (int c = 0; c < d.FieldCount(); ++c) {
      const TField& field = d.Fields(c);
      auto* item = new QStandardItem;
      const Variant value = d.RowValue(r, field);
      if (IsNumberType(field.DataType()) && !value.IsEmptyOrNull())
        item->setData(value.AsDouble(), Qt::DisplayRole);
      else
        item->setText(QString::fromStdString(d.RowText(r, field)));
      model->setItem(r, c, item);
    }
  }
  return model;
}

// The views are never shown, so nothing paints them by itself. Rendering the viewport into an
// image forces the work, and DoNotOptimize keeps the result in use.
void Paint(QAbstractItemView& view) {
  QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  view.viewport()->render(&image);
  benchmark::DoNotOptimize(image.constBits());
}

void ScrollToTheEnd(QAbstractItemView& view) {
  QScrollBar* bar = view.verticalScrollBar();
  // The maximum and the page step are read again in each round, so a range that changes with the
  // first paint is still followed.
  for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
    bar->setValue(v);
    Paint(view);
  }
}

void GridFirstPaint(benchmark::State& state) {
  TDataSet& d = Data().Rows();
  d.SetSortOrder({});
  for (auto _ : state) {
    // Building the grid, attaching the dataset, painting and destroying the grid all fall in the
    // timed iteration. The counter is read while the grid is alive and keeps the value of the last
    // iteration.
    const size_t before = HeapInUse();
    TQuorixDBgrid grid;
    grid.resize(900, 700);
    grid.SetDataSet(&d);
    Paint(grid);
    state.counters["extra_MB"] =
        (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / 1e6;
  }
}

void PeerFill(benchmark::State& state) {
  TDataSet& d = Data().Rows();
  d.SetSortOrder({});
  for (auto _ : state) {
    const size_t before = HeapInUse();
    std::unique_ptr<QStandardItemModel> model = PeerModel(d);
    state.counters["extra_MB"] =
        (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / 1e6;
    state.PauseTiming();  // freeing the items is not part of filling them
    model.reset();
    state.ResumeTiming();
  }
}

void PeerFirstPaint(benchmark::State& state) {
  TDataSet& d = Data().Rows();
  d.SetSortOrder({});
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<QStandardItemModel> model = PeerModel(d);
    state.ResumeTiming();
    const size_t before = HeapInUse();
    QTableView view;
    view.resize(900, 700);
    view.setModel(model.get());
    Paint(view);
    state.counters["extra_MB"] =
        (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / 1e6;
    view.setModel(nullptr);
  }
}

void GridSort(benchmark::State& state) {
  TDataSet& d = Data().Rows();
  TQuorixDBgrid grid;
  grid.resize(900, 700);
  grid.SetDataSet(&d);
  const int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    grid.sortByColumn(column, Qt::AscendingOrder);
    Paint(grid);
    // Clearing the order is left out of the time, and each iteration then starts from the unsorted
    // dataset.
    state.PauseTiming();
    d.SetSortOrder({});
    state.ResumeTiming();
  }
}

// The peer sorts through a QSortFilterProxyModel: QStandardItemModel's own sort in this Qt finds
// each item's new row by a linear search (quadratic: minutes for 100,000 rows), and the proxy is
// how a Qt program sorts that many rows.
void PeerSort(benchmark::State& state) {
  TDataSet& d = Data().Rows();
  d.SetSortOrder({});
  std::unique_ptr<QStandardItemModel> model = PeerModel(d);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(model.get());
  QTableView view;
  view.resize(900, 700);
  view.setModel(&proxy);
  const int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    view.sortByColumn(column, Qt::AscendingOrder);
    Paint(view);
    state.PauseTiming();
    proxy.sort(-1);  // back to the model's own order
    state.ResumeTiming();
  }
  view.setModel(nullptr);
}

void GridScroll(benchmark::State& state) {
  TDataSet& d = Data().Rows();
  d.SetSortOrder({});
  TQuorixDBgrid grid;
  grid.resize(900, 700);
  grid.SetDataSet(&d);
  // The grid is built before the loop, so the time covers scrolling and painting alone.
  for (auto _ : state) ScrollToTheEnd(grid);
}

void PeerScroll(benchmark::State& state) {
  TDataSet& d = Data().Rows();
  d.SetSortOrder({});
  std::unique_ptr<QStandardItemModel> model = PeerModel(d);
  QTableView view;
  view.resize(900, 700);
  view.setModel(model.get());
  for (auto _ : state) ScrollToTheEnd(view);
  view.setModel(nullptr);
}

}  // namespace
}  // namespace quorix

namespace quorix {
namespace {

void PrintSummary(const bench::MedianReporter& r) {
  const auto line = [&](const char* what, const char* ours, const char* peer) {
    const bench::Figure a = r.Find(ours), b = r.Find(peer);
    if (!a.Ok() || !b.Ok()) return;
    std::printf("  %-24s %-28s peer %-28s %s\n", what, bench::Describe(a).c_str(),
                bench::Describe(b).c_str(), bench::Times(a.median / b.median).c_str());
  };
  std::printf("\ndata grid over %d rows against QStandardItemModel + QTableView (medians):\n",
              kRows);
  const bench::Figure fill = r.Find("PeerFill");
  if (fill.Ok())
    std::printf("  %-24s %-28s (the peer's model filled, not painted)\n", "peer fill",
                bench::Describe(fill).c_str());
  line("first paint", "GridFirstPaint", "PeerFirstPaint");
  line("sort by a text", "GridSort/2", "PeerSort/2");
  line("sort by a number", "GridSort/1", "PeerSort/1");
  line("scroll to the end", "GridScroll", "PeerScroll");
}

}  // namespace
}  // namespace quorix

// Column 2 is a text (NOM_EMPL), column 1 a number (COD_EMPL).
#define QZ_GRID(fn)                                                                \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply([](auto* b) { \
    quorix::bench::Repeated(b);                                                    \
  })
QZ_GRID(quorix::GridFirstPaint);
QZ_GRID(quorix::PeerFill);
QZ_GRID(quorix::PeerFirstPaint);
QZ_GRID(quorix::GridSort)->Arg(2)->Arg(1);
QZ_GRID(quorix::PeerSort)->Arg(2)->Arg(1);
QZ_GRID(quorix::GridScroll);
QZ_GRID(quorix::PeerScroll);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  quorix::Data();  // the rows are open before any measurement
  quorix::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  quorix::PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
