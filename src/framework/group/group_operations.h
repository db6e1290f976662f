#pragma once
// GroupOperations: what a maintenance window does with all the selected rows at once, without
// the window: the column sum of the tools menu, and the group delete and update of the
// "&Edición" menu, record by record on the main dataset or by one statement the server runs in
// one transaction with its row in GN_LOGBO.

#include <string>
#include <vector>

#include "components/qbe/tq_sdb_qbe.h"
#include "data/s_client_dataset.h"
#include "framework/group/gn_update.h"
#include "framework/group/master_filters.h"
#include "platform/progress.h"
#include "platform/prompt.h"

namespace quorix {

class MasterController;
class TField;

inline constexpr const char* kSumTypeMessage = "Funcionalidad No Aplica Para Este Tipo de Dato!!!";
inline constexpr const char* kNoDeleteRightMessage = "Usuario No Tiene Permiso De Borrado";
inline constexpr const char* kNoUpdateRightMessage =
    "Usuario No Tiene Permiso De Actualización en Grupo";
inline constexpr const char* kDeleteByRecordQuestion = "Realmente Desea Borrar Toda La Selección ?";
inline constexpr const char* kDeleteByStatementQuestion =
    "Realmente Desea Borrar Toda La Selección?";
inline constexpr const char* kUpdateQuestion = "Realmente Desea Actualizar Toda La Selección?";
inline constexpr const char* kDeleteFailedMessage = "Error al borrar los Registros seleccionados: ";
inline constexpr const char* kUpdateFailedMessage =
    "Error al actualizar los Registros seleccionados: ";
// The box after a group update: how many records it changed.
std::string UpdatedRecordsMessage(long long count);

class GroupOperations {
 public:
  // Rows applied to the server at a time by the record-by-record operations of a dataset that
  // applies its changes at once; the progress window moves after each batch.
  static constexpr int kApplyBatch = 500;
  int applyBatch = kApplyBatch;

  // Every reference must outlive the object.
  GroupOperations(MasterController& master, SClientDataSet& main, TQSDBQbe& qbe, IPrompt& prompt,
                  GroupSession session);

  // The group update's field list (Lista), built from the main dataset at the first showing.
  void PrepareLista();
  std::vector<TArregloCampos>& Lista() { return lista_; }
  // The group update dialog (required for the two updates; not owned).
  void SetUpdateDialog(IGnUpdateDialog* dialog) { dialog_ = dialog; }
  // The progress window of the record-by-record operations (none when not set; not owned). When
  // the user stops one, the rows done so far are applied and the rest stay as they were.
  void SetProgress(IProgress* progress) { progress_ = progress; }

  // "&Sumatoria Columna" over the field of the active control (nullptr: the active control is
  // no data-bound edit or grid column): for a small integer, integer or float data field, the
  // sum over the rows of the main statement in a box, "#,###.##". A calculated or lookup field
  // does nothing; any other field shows kSumTypeMessage. Throws what the server throws.
  void SumatoriaColumna(const TField* field);

  // "Borrado en Grupo" / "Log Registro": every row deleted, from the first.
  void LogRegistro1Click();
  // "Borrado en Grupo" / "Log General": the statement of GenerarSqlBorrado run by the server.
  void LogGeneral1Click();
  // "Actualizacion en Grupo" / "Log Registro": every row edited with the dialog's changes.
  // Both updates show the dialog with the server's year, say how many records they changed and
  // read the main statement again, so the grid shows the rows as the server now holds them.
  void LogRegistro2Click();
  // "Actualizacion en Grupo" / "Log General": the dialog's update statement run by the server.
  void LogGeneral2Click();

 private:
  // EjecutarSQL with [statement, user, time, state, log kind, named values]: the number of rows
  // it changed. Throws Error with `failure` + a line break + the server's text when it answers 1.
  long long Execute(const std::string& statement, const Variant& user, const Variant& time,
                    const Variant& state, const std::string& logKind, const NamedValues& values,
                    const std::string& failure);
  // Applies the pending changes when the main dataset applies its changes at once.
  void ApplyPending(bool autoApply);
  // The year of the server's date, for the update dialog's caption.
  int ServerYear();
  // The count of an update in a box, and the main statement read again.
  void Updated(long long count);

  MasterController& master_;
  SClientDataSet& main_;
  TQSDBQbe& qbe_;
  IPrompt& prompt_;
  GroupSession session_;
  IGnUpdateDialog* dialog_ = nullptr;
  IProgress* progress_ = nullptr;
  std::vector<TArregloCampos> lista_;
  SClientDataSet scratch_{"CdsTemporal"};
};

}  // namespace quorix
