/*
 * Carries a dynamic report from the choice of fields to a stored template. IniciarReporteDinamico
 * comes first, because the store needs its connection and the offered fields depend on its auditor
 * switch. Generar then builds the working report, which GuardarReporte stores as JSON and
 * AbrirReporteDinamico reads back. The bound dataset must outlive the controller, whose hold still
 * refers to it on destruction.
 */
#include "framework/report/dynamic_report_controller.h"

#include "framework/report/generated_template.h"
#include "framework/report/template_json.h"
#include "platform/text.h"

namespace quorix {

// Freezes the main dataset on its first row; puts it back where it was.
struct DynamicReportController::DatasetHold {
  // Bookmark 0 stands for "no position to restore" and is used when the dataset is closed.
  explicit DatasetHold(TDataSet& d) : dataSet(d), bookmark(d.Active() ? d.GetBookmark() : 0) {
    dataSet.DisableControls();
    if (dataSet.Active()) dataSet.First();
  }
  ~DatasetHold() {
    try {
      // The bookmarked row may be gone by now; the cursor then stays where it is. Exceptions are
      // swallowed because one leaving a destructor would end the program, and the controls must be
      // enabled again in every case.
      if (dataSet.Active() && bookmark != 0 && dataSet.RowOfBookmark(bookmark) >= 0)
        dataSet.GotoBookmark(bookmark);
    } catch (...) {
    }
    dataSet.EnableControls();
  }
  TDataSet& dataSet;
  TBookmark bookmark;
};

DynamicReportController::DynamicReportController(IPrompt& prompt) : prompt_(prompt) {}
DynamicReportController::~DynamicReportController() = default;

void DynamicReportController::IniciarReporteDinamico(SDCOMConnection& pDCServidor, int pSmCodiEmpr,
                                                     TDataSet& pQr, bool pBoUsuaAudi,
                                                     const std::string& pStTituloForma,
                                                     const std::string& pNombreForma,
                                                     const std::string& pStCodiUsua,
                                                     const std::string& pStNombProg) {
  // The old hold must go before the new one is built. If the same dataset is bound twice, the new
  // hold would otherwise save the first row as the position to restore, and the old one would then
  // move the cursor away from it.
  hold_.reset();
  hold_ = std::make_unique<DatasetHold>(pQr);
  connection_ = &pDCServidor;
  // The store is tied to the previous connection; Store() creates a new one on the next use.
  store_.reset();
  session_.company = pSmCodiEmpr;
  session_.formTitle = pStTituloForma;
  session_.user = pStCodiUsua;
  session_.program = pStNombProg;
  formName_ = pNombreForma;
  auditor_ = pBoUsuaAudi;
}

void DynamicReportController::CargarCampos(const TDataSet& pDataset) {
  fields_.SetAvailable(OfferedFields(pDataset, auditor_, true));
}

DynamicReportStore& DynamicReportController::Store() {
  if (!connection_) throw Error("La ventana de reportes dinámicos no tiene conexión.");
  if (!store_) store_ = std::make_unique<DynamicReportStore>(*connection_);
  return *store_;
}

std::string DynamicReportController::ProposedName() {
  std::vector<int> numbers;
  for (const SavedDynamicReport& r : Store().Read(session_.program)) numbers.push_back(r.number);
  return ProposedReportName(numbers);
}

bool DynamicReportController::Generar() {
  std::vector<ReportField> chosen;
  for (const ChooserEntry& e : fields_.Chosen()) chosen.push_back({e.caption, e.code});
  // A refused choice returns before anything is assigned, so an earlier working report and its
  // generated state remain.
  if (const auto error = ChosenFieldsError(chosen)) {
    prompt_.ShowWarning(*error, Caption());
    return false;
  }
  working_ = GenerarReporte(chosen);
  generated_ = true;
  return true;
}

bool DynamicReportController::GuardarReporte(const std::string& name) {
  if (!generated_) return false;
  if (!prompt_.AskYesNo(kPreguntaGuardarReporte, Caption())) return false;
  // If this throws, the lines below do not run: the chosen fields and the working report stay
  // available for another attempt. After a success, Generar must run again before the next save.
  Store().GuardarReporte(session_.program, session_.user, name, TemplateToJson(working_));
  created_ = true;
  fields_.ReturnAll();
  generated_ = false;
  return true;
}

std::optional<ReportTemplate> DynamicReportController::AbrirReporteDinamico(int pInRmt) {
  for (const SavedDynamicReport& r : Store().Read(session_.program)) {
    if (r.number != pInRmt) continue;
    if (!r.plantilla) return std::nullopt;
    return TemplateFromJson(*r.plantilla);
  }
  return std::nullopt;
}

}  // namespace quorix
