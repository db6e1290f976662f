/*
 * Stores each saved query of a form as its own ini-style file and keeps a sorted list of their
 * names in memory. The list is read from disk once, at construction. Add, Rename and Remove change
 * the file first and the list afterwards, so a failed file step leaves the list unchanged.
 */
#include "components/qbe/saved_queries.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace quorix {

namespace {

constexpr const char* kExtension = ".qqb";

// An ini value ends at the line break, so each break character becomes a blank: "\r\n" gives two.
// `changed` is set but not reset, which lets one flag collect the result of several calls.
std::string Blanks(std::string v, bool& changed) {
  for (char& c : v) {
    if (c == '\r' || c == '\n') {
      c = ' ';
      changed = true;
    }
  }
  return v;
}

}  // namespace

SavedQuery ReadSavedQuery(std::string_view text) {
  SavedQuery q;
  const IniFile ini = IniFile::FromText(text);
  for (const std::string& key : ini.ReadSection("SQL")) {
    const std::string value = Blanks(ini.ReadString("SQL", key, ""), q.hadLineBreaks);
    if (!Trim(value).empty()) q.conditions.emplace_back(key, value);
  }
  for (const std::string& key : ini.ReadSection("ORDER")) {
    // The keys of ORDER serve only to fetch the values; the order of the section decides the sort
    // order.
    const std::string value = Blanks(ini.ReadString("ORDER", key, ""), q.hadLineBreaks);
    if (!Trim(value).empty()) q.order.push_back(value);
  }
  return q;
}

std::string SavedQueryText(const SavedQuery& query) {
  bool changed = false;
  IniFile::Values sql, order;
  for (const auto& [column, condition] : query.conditions)
    if (!Trim(condition).empty()) sql.emplace_back(column, Blanks(condition, changed));
  // Positions serve as keys ("0", "1", ...), giving each sort entry a distinct one.
  for (size_t i = 0; i < query.order.size(); ++i)
    order.emplace_back(std::to_string(i), Blanks(query.order[i], changed));
  return IniFile::Compose({{"SQL", sql}, {"ORDER", order}});
}

// The name becomes a single path component, so separators, "." and ".." are refused because they
// would lead out of the folder.
bool IsPlainQueryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Without the unsigned cast, bytes of accented letters could be negative where char is signed
  // and be refused as control characters.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::filesystem::path SavedQueryFolder::ForForm(const std::string& formClassName) {
  if (!IsPlainQueryName(formClassName))
    throw Error("Nombre de formulario no válido para las consultas: " + formClassName);
  return ConsultasDir() / formClassName;
}

SavedQueryFolder::SavedQueryFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  // With the error code, a folder that does not exist yet gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::filesystem::path& p = entry.path();
    // The extension is compared with case: "A.QQB" is not listed.
    if (entry.is_regular_file(ec) && p.extension() == kExtension)
      names_.push_back(p.stem().string());
  }
  Sort();
  count_ = static_cast<int>(names_.size());
}

void SavedQueryFolder::Sort() { std::sort(names_.begin(), names_.end()); }

std::filesystem::path SavedQueryFolder::PathOf(const std::string& name) const {
  return folder_ / (name + kExtension);
}

void SavedQueryFolder::Write(const std::string& name, const SavedQuery& query) {
  WriteFileAtomic(PathOf(name), SavedQueryText(query));
}

std::string SavedQueryFolder::Add(const SavedQuery& query) {
  // Numbering starts after the count and skips names in use: with three queries left after SQL001
  // was deleted from four, SQL004 is taken and SQL005 is used.
  int number = count_ + 1;
  auto nameOf = [](int n) {
    // Sixteen bytes hold "SQL", the longest int and the terminator (3 + 11 + 1).
    char buf[16];
    std::snprintf(buf, sizeof buf, "SQL%03d", n);
    return std::string(buf);
  };
  std::error_code ec;
  while (std::filesystem::exists(PathOf(nameOf(number)), ec)) ++number;
  const std::string name = nameOf(number);
  // The folder is created on the first save, since construction does not make it.
  std::filesystem::create_directories(folder_, ec);
  Write(name, query);
  ++count_;
  names_.push_back(name);
  Sort();
  return name;
}

SavedQuery SavedQueryFolder::Load(const std::string& name) {
  // Only listed names are turned into a path.
  if (std::find(names_.begin(), names_.end(), name) == names_.end())
    throw Error("No existe la consulta " + name);
  const auto bytes = ReadFileIfExists(PathOf(name));
  if (!bytes) throw Error("No existe la consulta " + name);
  SavedQuery q = ReadSavedQuery(*bytes);
  // Writing the cleaned text back means the breaks are replaced in the file as well.
  if (q.hadLineBreaks) Write(name, q);
  return q;
}

void SavedQueryFolder::Rename(const std::string& name, const std::string& newName) {
  const std::string target = Trim(newName);
  if (!IsPlainQueryName(target)) throw Error("Nombre de consulta no válido: " + newName);
  // An unchanged name must return here, or the check below would find the query's own file and
  // refuse it.
  if (target == name) return;
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) throw Error("No existe la consulta " + name);
  std::error_code ec;
  // Checked first because a filesystem rename can replace an existing file.
  if (std::filesystem::exists(PathOf(target), ec)) throw Error("Ya existe la consulta " + target);
  std::filesystem::rename(PathOf(name), PathOf(target), ec);
  if (ec) throw Error("No se pudo renombrar la consulta " + name + ": " + ec.message());
  *it = target;
  Sort();
}

bool SavedQueryFolder::Remove(const std::string& name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return false;
  std::error_code ec;
  // A file that was already gone also gives false, and its name stays listed.
  if (!std::filesystem::remove(PathOf(name), ec) || ec) return false;
  names_.erase(it);
  --count_;
  return true;
}

}  // namespace quorix
