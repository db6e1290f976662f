/*
 * Holds ini text as a list of lines that keep both their raw form and the key and value found in
 * them, so a change rewrites one entry and leaves comments and layout alone. Parse builds that
 * list and Serialize writes it back. Reads search the copy in memory through FindSection and
 * FindLine. Changes all pass through Modify, which works on a fresh copy of the file and then
 * makes it the copy in memory. An empty path marks text without a file.
 */
#include "platform/ini_file.h"

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/utf.h"
#include "platform/variant.h"

namespace quorix {
namespace {

using Line = IniFile::Line;
using Section = IniFile::Section;

struct Document {
  std::vector<Line> preamble;
  std::vector<Section> sections;
};

// The length test keeps a lone quote character from counting as both ends of a pair. Only one pair
// is removed, which Encode relies on.
std::string Unquote(std::string v) {
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
    return v.substr(1, v.size() - 2);
  return v;
}

// Rejects no line: one that is neither a header nor a value is kept with an empty key, and that
// empty key is how the other functions recognise it.
Document Parse(const std::string& bytes) {
  const std::string text = FileTextToUtf8(bytes);
  Document doc;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its line break.
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(start, end - start);
    start = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string t = Trim(raw);
    // Tested before the search for '=', so "[a=b]" is a section and not a key.
    if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string::npos) {
      doc.sections.push_back({Trim(std::string_view(t).substr(1, t.rfind(']') - 1)), {}});
      continue;
    }
    Line line{raw, {}, {}};
    const size_t eq = t.find('=');
    // The first '=' splits the line, so a value may itself contain '='. As `t` is trimmed, eq > 0
    // also guarantees a key that is not empty.
    if (!t.empty() && t[0] != ';' && t[0] != '#' && eq != std::string::npos && eq > 0) {
      line.key = Trim(std::string_view(t).substr(0, eq));
      line.value = Unquote(Trim(std::string_view(t).substr(eq + 1)));
    }
    (doc.sections.empty() ? doc.preamble : doc.sections.back().lines).push_back(std::move(line));
  }
  return doc;
}

std::string Serialize(const Document& doc) {
  std::string out;
  for (const Line& l : doc.preamble) out += l.raw + "\n";
  for (const Section& s : doc.sections) {
    out += "[" + s.name + "]\n";
    for (const Line& l : s.lines) out += l.raw + "\n";
  }
  return out;
}

// Serves const and mutable lists, the return type following the argument. The first section of
// that name wins when there are several. The pointer goes stale once a section is added to or
// removed from the list.
template <typename Sections>
auto FindSection(Sections& sections, std::string_view name) -> decltype(&sections[0]) {
  for (auto& s : sections)
    if (SameText(s.name, name)) return &s;
  return nullptr;
}

// Lines without a key are skipped, or a search for "" would find a comment. Of duplicate keys the
// first counts.
const Line* FindLine(const Section& s, std::string_view key) {
  for (const Line& l : s.lines)
    if (!l.key.empty() && SameText(l.key, key)) return &l;
  return nullptr;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The value as written: quoted when trimming or unquoting on reading would change it.
std::string Encode(std::string_view value) {
  // Unquote takes off exactly one pair, so adding one is enough even for a value that has its own:
  // "a" with its quotes is stored with two pairs and reads back with one.
  const std::string v(value);
  if (Trim(v) != v || Unquote(v) != v) return "\"" + v + "\"";
  return v;
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) { Reload(); }

// The empty path makes the constructor's Reload return at once; the parsed lines are then put in
// directly.
IniFile IniFile::FromText(std::string_view bytes) {
  IniFile ini{std::filesystem::path()};
  Document doc = Parse(std::string(bytes));
  ini.preamble_ = std::move(doc.preamble);
  ini.sections_ = std::move(doc.sections);
  return ini;
}

std::string IniFile::Compose(const std::vector<std::pair<std::string, Values>>& sections) {
  std::string out;
  for (const auto& [name, values] : sections) {
    if (HasLineBreak(name) || name.find(']') != std::string::npos)
      throw Error("Cannot write section [" + name + "]: the name cannot be stored in an ini file");
    out += "[" + Trim(name) + "]\n";
    for (const auto& [key, value] : values) {
      const std::string k = Trim(key);
      // Each refused key would read back as something else: '=' would split it early, ';' or '#'
      // would make it a comment, and '[' could make it a header. The empty test comes before k[0]
      // is looked at.
      if (HasLineBreak(key) || HasLineBreak(value) || k.empty() ||
          k.find('=') != std::string::npos || k[0] == '[' || k[0] == ';' || k[0] == '#')
        throw Error("Cannot write [" + name + "] " + key +
                    ": the name or value cannot be stored in an ini file");
      out += k + "=" + Encode(value) + "\n";
    }
  }
  return out;
}

// The file is read and parsed before any member changes, so an exception leaves the earlier
// content in place. A missing file clears it.
void IniFile::Reload() {
  Document doc;
  if (path_.empty()) return;  // text that is no file keeps what it read
  if (const auto bytes = ReadFileIfExists(path_)) doc = Parse(*bytes);
  preamble_ = std::move(doc.preamble);
  sections_ = std::move(doc.sections);
}

// `def` stands for a missing key only; a key with nothing after '=' gives an empty string.
std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  if (const Section* s = FindSection(sections_, section))
    if (const Line* l = FindLine(*s, key)) return l->value;
  return std::string(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  int64_t v = 0;
  // The range is checked on 64 bits before narrowing, so 3000000000 gives `def` and not a wrapped
  // number.
  if (!TryStrToInt64(ReadString(section, key, ""), v) || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int32_t>(v);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // `def` travels as 1 or 0, so ReadInteger's fallback serves here too.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(sections_, section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(sections_, section);
  return s != nullptr && FindLine(*s, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(sections_, section))
    for (const Line& l : s->lines)
      if (!l.key.empty()) keys.push_back(l.key);
  return keys;
}

// `change` edits the document and returns whether it altered anything; false skips the write but
// still refreshes the copy in memory.
template <typename Change>
void IniFile::Modify(Change change) {
  if (path_.empty()) throw Error("Cannot change ini text that is not a file");
  // The lock is a file of its own beside the ini file, ".help.ini.lock" for "help.ini". The ini
  // file is replaced on each write, so a lock held on it would not stop a writer that opens the
  // new one.
  const std::filesystem::path lock_path =
      path_.parent_path() / ("." + path_.filename().string() + ".lock");
  FileLock lock(lock_path);
  Document doc;
  // Read only once the lock is held. Starting from the members instead would undo what other
  // writers saved since.
  if (const auto bytes = ReadFileIfExists(path_)) doc = Parse(*bytes);
  if (!change(doc)) {
    preamble_ = std::move(doc.preamble);
    sections_ = std::move(doc.sections);
    return;  // nothing to write
  }
  // Written before the members are updated, so a failed write leaves this object as it was.
  WriteFileAtomic(path_, Serialize(doc));
  preamble_ = std::move(doc.preamble);
  sections_ = std::move(doc.sections);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string k = Trim(key);
  // Checked before Modify, so a refused value neither takes the lock nor touches the file.
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos || HasLineBreak(key) ||
      HasLineBreak(value) || k.empty() || k.find('=') != std::string::npos || k[0] == '[' ||
      k[0] == ';' || k[0] == '#')
    throw Error("Cannot write [" + std::string(section) + "] " + std::string(key) + " to '" +
                path_.string() + "': the name or value cannot be stored in an ini file");
  Modify([&](Document& doc) {
    Section* s = FindSection(doc.sections, section);
    if (s == nullptr) {
      doc.sections.push_back({Trim(section), {}});
      s = &doc.sections.back();
    }
    const std::string raw = k + "=" + Encode(value);
    // Replaces the first match, the same line FindLine reads. Returning true makes Modify write
    // even when the value is unchanged.
    for (Line& l : s->lines) {
      if (!l.key.empty() && SameText(l.key, k)) {
        l = {raw, l.key, std::string(value)};
        return true;
      }
    }
    // New keys go after the last value of the section, before trailing blank lines.
    size_t at = s->lines.size();
    while (at > 0 && Trim(s->lines[at - 1].raw).empty()) --at;
    // With lines "a=1", "", "" the index falls from 3 to 1, so the blank lines keep separating
    // this section from the next.
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at),
                    {raw, k, std::string(value)});
    return true;
  });
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  Modify([&](Document& doc) {
    Section* s = FindSection(doc.sections, section);
    if (s == nullptr) return false;
    const auto before = s->lines.size();
    // Removes every duplicate, since a second line with the same key would otherwise come into
    // force. The test for an empty key protects comments.
    std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && SameText(l.key, key); });
    return s->lines.size() != before;
  });
}

void IniFile::EraseSection(std::string_view section) {
  Modify([&](Document& doc) {
    const auto before = doc.sections.size();
    // Takes out all sections of that name, unlike DeleteKey, which works in the first one.
    std::erase_if(doc.sections, [&](const Section& s) { return SameText(s.name, section); });
    return doc.sections.size() != before;
  });
}

}  // namespace quorix
