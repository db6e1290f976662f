/*
 * Gives a form its detail datasets and offers them for export. A holder object, made as a child of
 * the form, owns the datasets, so they go with the form; callers receive plain pointers that are
 * valid until then.
 */
#include "framework/ui/window_details.h"

#include <QObject>
#include <memory>

#include "data/s_client_dataset.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/logic/window_definitions.h"
#include "framework/ui/frm_forma_maestro.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Owns a form's detail datasets; takes them out of the export list before they go.
class WindowDetailsHolder : public QObject {
 public:
  explicit WindowDetailsHolder(QObject* parent) : QObject(parent) {}
  ~WindowDetailsHolder() override {
    for (auto& d : details_) {
      // The export list was given this raw pointer, so the entry has to go before the dataset is
      // destroyed.
      ExportarConDetalle_Eliminar(d.get());
      d->Close();
    }
  }
  SClientDataSet* Add(const char* name) {
    // Each dataset has its own allocation, so pointers handed out earlier stay valid when the
    // vector grows.
    details_.push_back(std::make_unique<SClientDataSet>(name));
    return details_.back().get();
  }

 private:
  std::vector<std::unique_ptr<SClientDataSet>> details_;
};

}  // namespace

std::vector<SClientDataSet*> AddWindowDetails(TfrmFormaMaestro& form,
                                              const WindowDefinition& window) {
  if (!form.MainDataset()) throw Error("Debe establecer un dataset válido para exportar.");
  // Owned by the form from here on: if a later detail throws, those already registered are still
  // taken out when the form goes.
  auto* holder = new WindowDetailsHolder(&form);
  std::vector<SClientDataSet*> added;
  for (const WindowDetail& detail : window.details) {
    SClientDataSet* ds = holder->Add(detail.dataset);
    ds->AutoApply = false;
    PrepareWindowDetail(detail, *ds, *form.MainDataset());
    ExportarConDetalle_Agregar(ds, detail.title);
    added.push_back(ds);
  }
  return added;
}

}  // namespace quorix
