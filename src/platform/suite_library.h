#pragma once
// The suite's helper libraries ("QOpNota.dll" is lib"QOpNota".so here): looked up next to the
// shared object that holds this code (the plug-in), then on the library path; loaded on first
// use and never unloaded.

#include <string>

namespace quorix {

// The export `symbol` of the helper library `name` ("QOpNota"), or nullptr when the library or
// the export is missing.
void* SuiteLibrarySymbol(const std::string& name, const std::string& symbol);
// Whether the helper library `name` could be loaded (it is loaded now if it was not yet).
bool SuiteLibraryLoaded(const std::string& name);

}  // namespace quorix
