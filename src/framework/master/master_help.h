#pragma once
// "Ayuda" of a maintenance window: the help root from the installation's help.ini, the program's
// help file from GN_PROGR opened with the desktop, or a small error page when it has none.

#include <filesystem>
#include <string>

namespace quorix {

class IShell;
class SDCOMConnection;

// The help root: section "AYUDAS", key "ServidorWeb" of `helpIni` + "/Ayudas", or `localRoot`
// (the installation's help folder) when the key is missing or "ERROR".
std::string HelpRoot(const std::filesystem::path& helpIni, const std::string& localRoot);

// The page written when a program has no help file: a title, the background "#cbdbea", the
// heading "No fue posible localizar el archivo de ayuda seleccionado" and an empty paragraph.
std::string HelpErrorPage();

// Ayuda1Click: reads the program's row (" select * from gn_progr ... ") on `connection`; with a
// help file it opens root + "/" + rtf_help; otherwise it writes HelpErrorPage() to `errorPage`
// and opens that. Throws the server's Error, and Error when the page cannot be written.
void MostrarAyudaPrograma(SDCOMConnection& connection, const std::string& program,
                          const std::string& root, const std::filesystem::path& errorPage,
                          IShell& shell);

}  // namespace quorix
