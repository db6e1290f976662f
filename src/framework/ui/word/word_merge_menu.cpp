/*
 * Connects the master form's Word controls to the merge windows and to running a saved merge. Each
 * action takes the connection and program from the form's MasterController and does nothing when
 * there is none. The windows are modal and live only inside their action. Creating, editing and
 * deleting end by reading the tool lists again, so the submenu follows the stored definitions.
 */
#include "framework/ui/word/word_merge_menu.h"

#include "data/s_client_dataset.h"
#include "framework/master/master_controller.h"
#include "framework/master/tool_lists.h"
#include "framework/ui/frm_forma_maestro.h"
#include "framework/ui/master_tool_wiring.h"
#include "framework/ui/word/tfrm_crear_word.h"
#include "framework/ui/word/tfrm_editar_word.h"
#include "framework/ui/word/tfrm_eliminar_word.h"
#include "framework/word/word_merge_paths.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "session/application.h"

namespace quorix {

namespace {

std::string Title(const TfrmFormaMaestro& form) { return form.windowTitle().toStdString(); }

}  // namespace

void RebuildWordList(TfrmFormaMaestro& form) {
  MasterController* c = form.Controller();
  if (!c) return;
  form.ShowToolLists(ReadToolLists(c->Connection(), c->Session().program));
}

void SpBAyudaClick(TfrmFormaMaestro& form) {
  MasterController* c = form.Controller();
  if (!c) return;
  bool created = false;
  try {
    TFrmCrearWord window(Application().Prompt(), Application().Progress(), form.Shell(),
                         Application().FileDialog(), &form);
    // Iniciar hands the controller its connection and form data before CargarCampos and Proponer
    // use it; the form's object name ends up in the proposed file names.
    window.Controller().Iniciar(c->Connection(), Application().Tag(), c->Session().user,
                                c->Session().program, c->Permissions().auditor,
                                form.objectName().toStdString(), form.MainDataset(), Title(form));
    if (form.MainDataset()) window.Controller().CargarCampos(*form.MainDataset());
    window.Proponer();
    window.exec();
    // Read while the window still exists, since the controller belongs to it; the list is rebuilt
    // only if a merge was saved.
    created = window.Controller().Created();
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string(kErrorCreacionCombinacion) + FailureText(e));
  }
  if (created) RebuildWordList(form);
}

void ClickCombinacionWord(TfrmFormaMaestro& form, const std::string& caption) {
  MasterController* c = form.Controller();
  if (!c) return;
  const WordMergeRunContext context{
      c->Connection(),        c->Session().program,     form.MainDataset(),
      Application().Prompt(), Application().Progress(), form.Shell(),
      MergeFolder(),          "Quorix - " + Title(form)};
  // Resolves to the overload that takes a run context, not to this function again.
  ClickCombinacionWord(context, caption);
}

void EditarCombinacionWord1Click(TfrmFormaMaestro& form) {
  MasterController* c = form.Controller();
  if (!c) return;
  {
    TFrmEditarWord window(Application().Prompt(), Application().FileDialog(), &form);
    window.Cargar(c->Connection(), Title(form), c->Session().program, MergeFolder());
    window.exec();
  }
  RebuildWordList(form);
}

void EliminarCombinacionWord1Click(TfrmFormaMaestro& form) {
  MasterController* c = form.Controller();
  if (!c) return;
  try {
    TFrmEliminarWord window(Application().Prompt(), &form);
    window.Cargar(c->Connection(), Title(form), c->Session().program);
    window.exec();
    // Leaving without confirming skips both the deletion and the rebuild.
    if (!window.Confirmed()) return;
    window.Eliminar(MergeFolder());
  } catch (const SilentAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string(kErrorEliminacionCombinacion) + FailureText(e));
  }
  RebuildWordList(form);
}

void WireWordMerge(TfrmFormaMaestro& form) {
  TfrmFormaMaestro* f = &form;
  WireControl(form, "SpBAyuda", f, [f] { SpBAyudaClick(*f); });
  WireControl(form, "MnuWordInsertar", f, [f] { SpBAyudaClick(*f); });
  WireControl(form, "MnuWordEditar", f, [f] { EditarCombinacionWord1Click(*f); });
  WireControl(form, "MnuWordEliminar", f, [f] { EliminarCombinacionWord1Click(*f); });
  // Rows of the merge list pass on their caption, such as "&1 Cartas", which is all that tells the
  // handler which definition to run.
  WireToolRows(form, TfrmFormaMaestro::ToolList::WordMerges, f,
               [f](const std::string& caption) { ClickCombinacionWord(*f, caption); });
}

}  // namespace quorix
