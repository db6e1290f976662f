/*
 * Lists the saved reports of every program and runs the chosen one into a print preview or a PDF
 * file. Cargar fills the vector and the grid in the same order, so a grid row is also the index of
 * its report, and the rest of the window relies on that. Preview and Pdf first ask Chosen for the
 * report and then work inside Guarded, which turns an exception into a message. The PDF writing is
 * a free function that needs no window, so it can also serve a caller that has none.
 */
#include "frm_man_repo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "data/dcom_connection.h"
#include "framework/report/report_layout.h"
#include "framework/report/saved_report_run.h"
#include "framework/ui/report/qt_text_measure.h"
#include "framework/ui/report/report_pdf.h"
#include "framework/ui/report/report_preview.h"
#include "platform/database_files.h"
#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {

// Runs the report, lays it out, checks the target, and only then touches the disk. A failure in
// the earlier steps therefore leaves an existing file at the path as it was.
int WriteSavedReportPdf(SDCOMConnection& connection, const std::string& window, int company,
                        const std::string& user, int number, const std::string& path,
                        IProgress* progress) {
  // The layout is built from the run's template and context and from the measure, so both are
  // declared before it and outlive it.
  const SavedReportRun run(connection, WindowOfProgram(window), company, user, number);
  const QtTextMeasure measure;
  const ReportLayout layout(run.Template(), run.Context(), measure);
  // The file appears only when complete: written beside it, then renamed.
  const std::filesystem::path target(path);
  // This library keeps its own list of open databases; the bridge's comes with the connection.
  RequireNotOpenDatabase(target);
  // An empty path means the connection names no local database, and there is nothing more to
  // compare with.
  if (!connection.LocalDatabase().empty())
    RequireNotDatabaseFile(target, connection.LocalDatabase());
  // += appends to the name without a separator: "ventas.pdf" becomes "ventas.pdf.part". Being in
  // the same directory, it can be renamed without copying between file systems.
  std::filesystem::path part = target;
  part += ".part";
  try {
    // Stays empty when the caller gave no progress; the callback below then never stops the
    // writing.
    std::unique_ptr<ProgressScope> scope;
    if (progress)
      scope = std::make_unique<ProgressScope>(*progress, kTituloManRepo, "Escribiendo el reporte",
                                              layout.PageCount());
    // Step returning false means stop. The exception is the way out of the writer and leads to the
    // catch below, which removes the partial file.
    WriteReportPdf(layout, part.string(), [&scope](int written, int) {
      if (scope && !scope->Step(written)) throw SilentAbort();
    });
    // Runs only after the writer has returned. A file already at the target is replaced here, and
    // a failed rename is cleaned up like a failed write.
    std::filesystem::rename(part, target);
  } catch (...) {
    // The error_code form of remove does not throw on a file system error, so the original
    // exception is the one that reaches the caller.
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw;
  }
  return layout.PageCount();
}

// Builds an empty grid; the rows come with Cargar, which the caller runs before showing the
// window. The services are kept as references, while the user code is the window's own copy.
FrmManRepo::FrmManRepo(SDCOMConnection& connection, std::string user, int company, IPrompt& prompt,
                       IFileDialog& files, IProgress& progress, QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      user_(std::move(user)),
      company_(company),
      prompt_(prompt),
      files_(files),
      progress_(progress) {
  setObjectName("FrmManRepo");
  setWindowTitle(QString::fromUtf8(kTituloManRepo));
  grid_ = new QTableWidget(0, 3, this);
  grid_->setObjectName("GrdReportes");
  grid_->setHorizontalHeaderLabels({"Programa", "Número", "Nombre"});
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells only display what was read; a double click is thus free to open the preview.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->hide();
  auto* preview = new QPushButton("&Vista Previa", this);
  preview->setObjectName("BtnPreview");
  auto* pdf = new QPushButton("&PDF", this);
  pdf->setObjectName("BtnPdf");
  auto* quit = new QPushButton("&Salir", this);
  quit->setObjectName("BtnSalir");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {preview, pdf, quit}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  resize(560, 400);
  connect(preview, &QPushButton::clicked, this, &FrmManRepo::Preview);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &FrmManRepo::Preview);
  connect(pdf, &QPushButton::clicked, this, &FrmManRepo::Pdf);
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

// The read comes first, so if it throws, the list and the grid keep their earlier contents.
void FrmManRepo::Cargar() {
  reports_ = DynamicReportStore(connection_).ReadEveryProgram();
  grid_->setRowCount(static_cast<int>(reports_.size()));
  for (int i = 0; i < static_cast<int>(reports_.size()); ++i) {
    const ProgramReport& r = reports_[static_cast<size_t>(i)];
    // The grid takes ownership of each item and deletes the one it replaces, so loading again
    // leaks nothing.
    grid_->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(r.program)));
    grid_->setItem(i, 1, new QTableWidgetItem(QString::number(r.number)));
    grid_->setItem(i, 2, new QTableWidgetItem(QString::fromStdString(r.name)));
  }
  // Gives the buttons a report to work on before the person has clicked a row.
  if (!reports_.empty()) grid_->selectRow(0);
}

// Keeps exceptions from leaving a slot, since Qt's event loop does not support them passing
// through it.
template <typename F>
void FrmManRepo::Guarded(F action) {
  try {
    action();
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, kTituloManRepo);
  }
}

// The pointer goes into reports_, so it holds only until the next Cargar.
const ProgramReport* FrmManRepo::Chosen() {
  // currentRow() is -1 when there is no current cell, as in an empty grid.
  const int row = grid_->currentRow();
  if (row < 0 || row >= static_cast<int>(reports_.size())) {
    prompt_.ShowWarning("Seleccione un reporte.", kTituloManRepo);
    return nullptr;
  }
  return &reports_[static_cast<size_t>(row)];
}

void FrmManRepo::Preview() {
  const ProgramReport* r = Chosen();
  if (!r) return;
  Guarded([&] {
    const SavedReportRun run(connection_, WindowOfProgram(r->program), company_, user_, r->number);
    const QtTextMeasure measure;
    const ReportLayout layout(run.Template(), run.Context(), measure);
    // exec() is modal, so the run, the measure and the layout, all locals here, stay alive while
    // the preview is on screen.
    MakeReportPreview(layout, this)->exec();
  });
}

void FrmManRepo::Pdf() {
  const ProgramReport* r = Chosen();
  if (!r) return;
  FileRequest request;
  request.title = "Guardar Reporte como PDF";
  request.filters = {{"Documentos PDF", "*.pdf"}};
  request.defaultExtension = "pdf";
  // Only a suggestion: a report named "Ventas" is offered as "Ventas.pdf".
  request.fileName = r->name + ".pdf";
  const auto path = files_.SaveFile(request);
  // No path means the dialog was cancelled, which needs no message.
  if (!path) return;
  Guarded([&] {
    const int pages = WriteSavedReportPdf(connection_, r->program, company_, user_, r->number,
                                          path->string(), &progress_);
    // Reached only once the finished file has its final name, so the message never announces a
    // partial one.
    prompt_.ShowInfo(
        "Se escribieron " + std::to_string(pages) + " páginas en " + path->string() + ".",
        kTituloManRepo);
  });
}

}  // namespace quorix
