#pragma once
// The menu's hand-off library libQOpParams.so, both ways: the menu gives a program its hand-off
// text, the program takes it. The library is looked up next to the code that calls it (the
// plug-in), then on the library path; it is loaded on first use and never unloaded.

#include <filesystem>
#include <string>

namespace quorix {

// Takes the hand-off text: calls GetParams, keeps its text, then calls SetParams with an empty
// text. A missing library, or one without both functions, gives "" and clears nothing.
std::string TakeHandOffText();

// Gives the hand-off text with SetParams (an empty text removes it). Throws Error when the
// library is missing or lacks SetParams.
void GiveHandOffText(const std::string& text);

// The folder of the shared object that holds this code (the plug-in), empty when unknown.
std::filesystem::path PluginDirectory();

}  // namespace quorix
