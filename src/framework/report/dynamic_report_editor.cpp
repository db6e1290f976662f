/*
 * Edits a program's saved reports in a local dataset and sends the changes to the server only on
 * acceptance. EditarReporteDinamico must run first, since it binds the connection and user that
 * the audit stamp needs. Renames and template changes are then posted locally and wait there until
 * Aceptar applies them or Cancelar drops them.
 */
#include "framework/report/dynamic_report_editor.h"

#include "data/audit_stamp.h"
#include "data/dcom_connection.h"
#include "framework/report/dynamic_report_store.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/text.h"

namespace quorix {

DynamicReportEditor::DynamicReportEditor(IPrompt& prompt) : prompt_(prompt) {
  reports_.SMainTable = "GN_DREPO";
  reports_.AutoApply = false;
  reports_.OnReconcileError = &SClientDataSet::QuorixReconcileError;
}

void DynamicReportEditor::EditarReporteDinamico(SDCOMConnection& pDCServidor,
                                                const std::string& pStTituloForma,
                                                const std::string& pStCodiUsua,
                                                const std::string& pStNombProg) {
  connection_ = &pDCServidor;
  formTitle_ = pStTituloForma;
  user_ = pStCodiUsua;
  reports_.SetRemoteServer(connection_);
  // Closes first because the fallback below reopens the same dataset through another provider.
  auto open = [&](const char* provider) {
    reports_.Close();
    reports_.ProviderName = provider;
    reports_.SetCommandText(kSelectReportesDinamicos);
    reports_.Params().ParamByName("FORDREP").SetValue(Variant(pStNombProg));
    reports_.Open();
  };
  try {
    open("DtsPDRepo");
    designAvailable_ = true;
  } catch (const Error&) {
    // An Error from the first provider leads here, with design marked unavailable; a failure of
    // this second open reaches the caller.
    open("DtsPTemporal");
    designAvailable_ = false;
  }
}

void DynamicReportEditor::Stamp() { StampAudit(reports_, &user_, connection_->ServerNow(), "M"); }

void DynamicReportEditor::Rename(const std::string& newName) {
  if (reports_.IsEmpty()) return;
  if (Trim(newName).empty()) throw Error(kNombreReporteInvalido);
  // An unchanged name leaves before Edit, so it gets no stamp and creates no pending change. The
  // comparison is exact: "ventas" to "Ventas" counts as a rename.
  if (reports_.FieldByName("NOM_DREP").AsString() == newName) return;
  reports_.Edit();
  reports_.FieldByName("NOM_DREP").SetValue(Variant(newName));
  Stamp();
  reports_.Post();
}

std::optional<std::string> DynamicReportEditor::Plantilla() const {
  if (reports_.IsEmpty()) return std::nullopt;
  return PlantillaOf(reports_.FieldByName("REP_PLAN").Value());
}

void DynamicReportEditor::SetPlantilla(const std::string& plantilla) {
  if (reports_.IsEmpty()) return;
  reports_.Edit();
  reports_.FieldByName("REP_PLAN").SetValue(Variant(Blob{{plantilla.begin(), plantilla.end()}}));
  Stamp();
  reports_.Post();
}

bool DynamicReportEditor::Aceptar() {
  if (!HasChanges()) return true;
  // Declining returns false and keeps the edits pending.
  if (!prompt_.AskYesNo(kPreguntaEditarReportes, Caption())) return false;
  try {
    reports_.ApplyUpdates(0);
  } catch (const SilentAbort&) {
    // Passed on unchanged, not wrapped in the message below.
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string("Error durante la edición de reportes dinámicos: ") + FailureText(e));
  }
  return true;
}

bool DynamicReportEditor::Cancelar() {
  if (!HasChanges()) return true;
  if (!prompt_.AskYesNo(kPreguntaCancelarEdicion, Caption())) return false;
  reports_.CancelUpdates();
  return true;
}

}  // namespace quorix
