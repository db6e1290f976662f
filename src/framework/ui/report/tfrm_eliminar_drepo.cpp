/*
 * Lists a program's saved reports and deletes the picked ones after a confirmation. Cargar must
 * run before Aceptar, since it creates the store and sets the program both work with. deleted_
 * carries the outcome from Aceptar back to the caller.
 */
#include "framework/ui/report/tfrm_eliminar_drepo.h"

#include <QTableWidget>

#include "framework/ui/saved_items_grid.h"
#include "platform/failure_text.h"

namespace quorix {

TFrmEliminarDRepo::TFrmEliminarDRepo(IPrompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  grid_ = AddSavedItemsGrid(*this, [this] { Aceptar(); });
}

TFrmEliminarDRepo::~TFrmEliminarDRepo() = default;

void TFrmEliminarDRepo::EliminarReporteDinamico(
    SDCOMConnection& pDCServidor, int, bool& pBoEliminoReporte, const std::string& pStTituloForma,
    const std::string&, const std::string&, const std::string&, const std::string& pStNombProg) {
  // The result is cleared before anything can fail, so a load that throws reports that nothing was
  // deleted.
  pBoEliminoReporte = false;
  try {
    Cargar(pDCServidor, pStTituloForma, pStNombProg);
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, windowTitle().toStdString());
    return;
  }
  exec();
  pBoEliminoReporte = deleted_;
}

void TFrmEliminarDRepo::Cargar(SDCOMConnection& connection, const std::string& formTitle,
                               const std::string& program) {
  setWindowTitle(QString::fromStdString("Quorix - " + formTitle));
  store_ = std::make_unique<DynamicReportStore>(connection);
  program_ = program;
  reports_ = store_->Read(program_);
  Fill();
}

void TFrmEliminarDRepo::Fill() { ShowSavedItems(*grid_, reports_); }

void TFrmEliminarDRepo::Aceptar() {
  const std::vector<int> numbers = PickedNumbers(*grid_);
  if (numbers.empty() || !store_) return;
  const std::string caption = windowTitle().toStdString();
  if (!prompt_.AskYesNo(kPreguntaEliminarReportes, caption)) return;
  try {
    // The flag is set before the list is read again, so if that read throws, the window still
    // closes as accepted. When 0 reports were deleted, it stays open with the refreshed list.
    if (store_->EliminarReportes(program_, numbers) > 0) deleted_ = true;
    reports_ = store_->Read(program_);
  } catch (const std::exception& e) {
    ShowFailure(prompt_, e, caption);
  }
  Fill();
  if (deleted_) accept();
}

}  // namespace quorix
