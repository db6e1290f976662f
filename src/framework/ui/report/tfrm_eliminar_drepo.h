#pragma once
// The window that deletes dynamic reports: the program's reports in a multi-select grid;
// "&Aceptar" (or a double click) with a selection asks before deleting them.

#include <QDialog>
#include <memory>

#include "framework/report/dynamic_report_store.h"
#include "platform/prompt.h"

class QTableWidget;

namespace quorix {

inline constexpr const char* kPreguntaEliminarReportes =
    "Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?";

class TFrmEliminarDRepo : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmEliminarDRepo(IPrompt& prompt, QWidget* parent = nullptr);
  ~TFrmEliminarDRepo() override;

  // Lists the program's reports and shows the window (modal); pBoEliminoReporte tells whether
  // any report was deleted. Failures are shown through the prompt.
  void EliminarReporteDinamico(SDCOMConnection& pDCServidor, int pSmCodiEmpr,
                               bool& pBoEliminoReporte, const std::string& pStTituloForma,
                               const std::string& pNombreForma, const std::string& pStPassWord,
                               const std::string& pStCodiUsua, const std::string& pStNombProg);
  // The steps of EliminarReporteDinamico without the modal loop (the tests drive them).
  void Cargar(SDCOMConnection& connection, const std::string& formTitle,
              const std::string& program);
  void Aceptar();
  bool Deleted() const { return deleted_; }
  QTableWidget& Grid() { return *grid_; }

 private:
  void Fill();

  IPrompt& prompt_;
  std::unique_ptr<DynamicReportStore> store_;
  std::string program_;
  std::vector<SavedDynamicReport> reports_;
  QTableWidget* grid_ = nullptr;
  bool deleted_ = false;
};

}  // namespace quorix
