#pragma once
// The desktop's calculator ("Calculadora" in the tools menu): the program set in textos.ini,
// section "HERRAMIENTAS", key "Calculadora", or the first of the usual desktop calculators found
// on the program path.

#include <filesystem>
#include <functional>
#include <string>

namespace quorix {

class IShell;

// The calculators tried in order when none is set.
inline constexpr const char* kDesktopCalculators[] = {
    "gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};

// True when `program` can be started: an executable path, or a name found on PATH.
bool ProgramOnPath(const std::string& program);

// The calculator to start: the configured one when set, else the first desktop calculator for
// which `found` is true. Throws Error naming the setting when there is none.
std::string FindCalculator(const std::filesystem::path& textsFile,
                           const std::function<bool(const std::string&)>& found = ProgramOnPath);

// Starts the calculator through the shell (zzz1Click). Throws what FindCalculator and the shell
// throw.
void StartCalculator(IShell& shell, const std::filesystem::path& textsFile);

}  // namespace quorix
