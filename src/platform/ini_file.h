#pragma once
// Ini files of the installation ("textos.ini", "help.ini", ...): sections in brackets and
// key=value lines, names compared without regard to case, comments (';' or '#') kept.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix {

class IniFile {
 public:
  // Reads the file; a missing file reads as empty. Text that is not UTF-8 is taken as
  // Windows-1252 (files written by older installations). Throws Error when the file exists but
  // cannot be read.
  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& Path() const { return path_; }

  // The value, trimmed and without one pair of surrounding quotes; `def` when there is none.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // A value that is not a whole number in range reads as `def`.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // "0" is false, any other whole number true; anything else reads as `def`.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;
  // The key names of the section, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;

  // Each change is written to the file at once: under an exclusive lock the file is read again,
  // the change applied and the file replaced atomically, so changes of other writers are kept.
  // Throw Error for a section, key or value with a line break, a key with '=' or starting with
  // '[', ';' or '#', or when the file cannot be written.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  // Ini text that is not a file (yet): reads as the file would; changes throw Error.
  static IniFile FromText(std::string_view bytes);
  // The text of a whole file holding these sections and values in this order, written as
  // WriteString writes them. Throws Error as WriteString does.
  using Values = std::vector<std::pair<std::string, std::string>>;
  static std::string Compose(const std::vector<std::pair<std::string, Values>>& sections);

  // Reads the file again (reads otherwise see it as of construction or of this object's last
  // change).
  void Reload();

  struct Line {
    std::string raw;  // the line as written
    std::string key;  // empty for comments and other lines that hold no value
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };

 private:
  template <typename Change>
  void Modify(Change change);

  std::filesystem::path path_;
  std::vector<Line> preamble_;  // lines before the first section
  std::vector<Section> sections_;
};

}  // namespace quorix
