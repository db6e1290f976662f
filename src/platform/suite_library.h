#pragma once
// The suite's helper libraries ("QOpNota.dll" is lib"QOpNota".so here): looked up next to the
// shared object that holds this code (the plug-in), then on the library path; loaded on first
// use and never unloaded.

#include <string>

namespace quorix {

// The export `symbol` of the helper library `name` ("QOpNota"), or nullptr when the library or
// the export is missing.
void* SuiteLibrarySymbol(const std::string& name, const std::string& symbol);
// True when the helper library `name` is loaded (it is loaded on this first use when it can be).
bool SuiteLibraryLoaded(const std::string& name);

}  // namespace quorix
