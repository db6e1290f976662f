/*
 * Opens a program's help document with the desktop, or writes and opens a small page when there is
 * none. HelpRoot gives a base without a closing slash, as MostrarAyudaPrograma adds its own:
 * server "srv" and file "a.htm" give "srv/Ayudas/a.htm".
 */
#include "framework/master/master_help.h"

#include "data/s_client_dataset.h"
#include "framework/master/master_statements.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace quorix {

std::string HelpRoot(const std::filesystem::path& helpIni, const std::string& localRoot) {
  const std::string server = IniFile(helpIni).ReadString("AYUDAS", "ServidorWeb", "ERROR");
  return server != "ERROR" ? server + "/Ayudas" : localRoot;
}

std::string HelpErrorPage() {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Quorix - Ayuda</title>\n</head>\n"
         "<body style=\"background-color: #cbdbea\">\n"
         "<h2>No fue posible localizar el archivo de ayuda seleccionado</h2>\n<p></p>\n</body>\n</html>\n";
}

void MostrarAyudaPrograma(SDCOMConnection& connection, const std::string& program,
                          const std::string& root, const std::filesystem::path& errorPage,
                          IShell& shell) {
  SClientDataSet row("CdsTemporal");
  row.SetRemoteServer(&connection);
  row.ProviderName = "DtsPTemporal";
  row.SetCommandText(kProgramHelpSql);
  row.Params().ParamByName("P_COD_PROG").SetAsString(program);
  row.Open();
  // No row, no such column and a blank value all end in an empty name, and so in the error page.
  const TField* file = row.IsEmpty() ? nullptr : row.FindField("rtf_help");
  const std::string name = file ? Trim(file->AsString()) : std::string();
  if (!name.empty()) {
    shell.OpenDocument(root + "/" + name);
    return;
  }
  // The folder must exist before the page is written; the page is written anew each time it is
  // needed.
  std::filesystem::create_directories(errorPage.parent_path());
  WriteFileAtomic(errorPage, HelpErrorPage());
  shell.OpenDocument(errorPage.string());
}

}  // namespace quorix
