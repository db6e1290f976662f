/*
 * Picks a calculator program and starts it without arguments. The configured name wins; otherwise
 * the built-in list is tried in order through a replaceable test, which by default searches PATH.
 */
#include "framework/master/calculator.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/error.h"
#include "platform/ini_file.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace quorix {

bool ProgramOnPath(const std::string& program) {
  if (program.empty()) return false;
  // A name with a slash is taken as a path and not searched for on PATH, as a shell does.
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // Empty PATH entries are skipped, so the current directory is not searched on their account.
    if (dir.empty()) continue;
    if (::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string FindCalculator(const std::filesystem::path& textsFile,
                           const std::function<bool(const std::string&)>& found) {
  const std::string configured =
      Trim(IniFile(textsFile).ReadString("HERRAMIENTAS", "Calculadora", ""));
  // Returned without asking found, so a wrong setting shows up when the shell tries to start it.
  if (!configured.empty()) return configured;
  for (const char* program : kDesktopCalculators)
    if (found(program)) return program;
  throw Error("No se encontró una calculadora en el escritorio. Instale una (gnome-calculator, "
              "galculator, xcalc) o indíquela en " +
              textsFile.string() + ", sección \"HERRAMIENTAS\", clave \"Calculadora\".");
}

void StartCalculator(IShell& shell, const std::filesystem::path& textsFile) {
  shell.StartProgram(FindCalculator(textsFile), {});
}

}  // namespace quorix
