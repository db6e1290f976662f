#pragma once
// The menu's hand-off library libQOpParams.so: looked up next to the plug-in, then on the
// library path; loaded on first use and never unloaded.

#include <filesystem>
#include <string>

namespace quorix {

// Takes the hand-off text: calls GetParams, keeps its text, then calls SetParams with an empty
// text. A missing library, or one without both functions, gives "" and clears nothing.
std::string TakeHandOffText();

// The folder of the shared object that holds this code (the plug-in), empty when unknown.
std::filesystem::path PluginDirectory();

}  // namespace quorix
