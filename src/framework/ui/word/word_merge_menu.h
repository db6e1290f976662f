#pragma once
// The master form's Word mail merge: the toolbar button "SpBAyuda" and the "&Insertar" item open
// the merge window, "E&ditar" and "&Eliminar" the edit and delete windows, and a saved merge's
// item runs it. The Word submenu is read again after a merge was created, changed or deleted.

#include <string>

namespace quorix {

class TfrmFormaMaestro;

// Connects the toolbar button, the three fixed items and the saved merges' items of `form`.
void WireWordMerge(TfrmFormaMaestro& form);

// The actions themselves (each throws Error with its message; the wiring hands it to the
// application's handler).
void SpBAyudaClick(TfrmFormaMaestro& form);
void ClickCombinacionWord(TfrmFormaMaestro& form, const std::string& caption);
void EditarCombinacionWord1Click(TfrmFormaMaestro& form);
void EliminarCombinacionWord1Click(TfrmFormaMaestro& form);
// Reads the tools lists again and shows them.
void RebuildWordList(TfrmFormaMaestro& form);

}  // namespace quorix
