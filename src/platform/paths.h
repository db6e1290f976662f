#pragma once
// The folders of the suite's installation on this machine. Everything lives under QUORIX_HOME:
// the environment variable when set, else $XDG_DATA_HOME/quorix, else ~/.local/share/quorix.

#include <filesystem>

namespace quorix {

// The user's home folder: $HOME, else the password database entry of the effective user.
std::filesystem::path HomeDir();
// QUORIX_HOME as described above (a relative XDG_DATA_HOME is ignored, as XDG asks).
std::filesystem::path QuorixHome();
// Installation files (textos.ini, help.ini, quorix.ini).
std::filesystem::path VersionDir();
// The installation's texts file, VersionDir()/textos.ini: grid colours ("GRILLA") and the mail
// server ("CORREO") share it. Older installations name it "Textos.ini"; that file is taken when it
// is the only one there.
std::filesystem::path TextosIniPath();
// Saved queries.
std::filesystem::path ConsultasDir();
// Local databases.
std::filesystem::path QdbLocalDir();
// Help files.
std::filesystem::path AyudaDir();
// The help settings: VersionDir()/help.ini when the user has one, else the one the desktop
// package installs beside its help pages (share/quorix/Version/help.ini).
std::filesystem::path HelpIniPath();
// The file-backed registry, QUORIX_HOME/registry.ini.
std::filesystem::path RegistryPath();
// Creates QUORIX_HOME and its four sub-folders when missing. Throws Error when it cannot.
void EnsureQuorixHome();

// The desktop folder of the user: $XDG_DESKTOP_DIR, else XDG_DESKTOP_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Desktop.
std::filesystem::path DesktopDir();
// The documents folder of the user: $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR of user-dirs.dirs,
// else the home folder.
std::filesystem::path DocumentsDir();

}  // namespace quorix
