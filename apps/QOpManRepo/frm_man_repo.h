#pragma once
// The report manager's window: every program's saved dynamic reports in a grid (program,
// number, name); "&Preview" runs the chosen one on its window's current rows into the print
// preview, "&PDF" into a PDF file the person names, "&Salir" closes.

#include <QDialog>
#include <string>
#include <vector>

#include "framework/report/dynamic_report_store.h"
#include "platform/file_dialog.h"
#include "platform/progress.h"
#include "platform/prompt.h"

class QTableWidget;

namespace quorix {

inline constexpr const char* kTituloManRepo = "Quorix - Reportes Dinámicos";

// Runs saved report `number` of `window` into the PDF file `path` (which appears only when
// complete); returns the pages written. `progress`, when given, shows the sheets written and
// may stop the writing (SilentAbort, no file). Throws Error when `path` is a file of a database
// this process has open (the connection's bridge's included), and what the run, the layout and
// the writer throw.
int WriteSavedReportPdf(SDCOMConnection& connection, const std::string& window, int company,
                        const std::string& user, int number, const std::string& path,
                        IProgress* progress = nullptr);

class FrmManRepo : public QDialog {
  Q_OBJECT

 public:
  // Everything must outlive the window.
  FrmManRepo(SDCOMConnection& connection, std::string user, int company, IPrompt& prompt,
             IFileDialog& files, IProgress& progress, QWidget* parent = nullptr);

  // Reads every program's reports into the grid. Throws Error from the server.
  void Cargar();
  QTableWidget& Grid() { return *grid_; }
  void Preview();
  void Pdf();

 private:
  // The chosen report, nullptr when no row is chosen (said to the person).
  const ProgramReport* Chosen();
  template <typename F>
  void Guarded(F action);

  SDCOMConnection& connection_;
  std::string user_;
  int company_;
  IPrompt& prompt_;
  IFileDialog& files_;
  IProgress& progress_;
  std::vector<ProgramReport> reports_;
  QTableWidget* grid_ = nullptr;
};

}  // namespace quorix
