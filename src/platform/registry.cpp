/*
 * Keeps keys and values in a text file that is parsed afresh for each read and rewritten whole for
 * each change. Reads pass through Load and Parse into a flat list of keys, where the parent of a
 * key shows only in the backslashes of its path. Changes pass through Modify, which holds a lock
 * from before the load until after the write. The object remembers just the file and the path of
 * the open key, so that key can vanish from the file between two calls.
 */
#include "platform/registry.h"

#include <optional>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/text.h"

namespace quorix {
namespace {

// ---- the file --------------------------------------------------------------------------------
// [SOFTWARE\QUORIX\QZelmi]
// HANDLE=int:1234
// CusVerQ=str:some text
// Names and texts escape '\', '=', '[', ';', '#', blanks and control characters as \xHH.

struct Value {
  std::string name;
  // Tells which of the two fields below holds the data; the other keeps its default.
  bool is_integer = false;
  std::string text;
  int32_t integer = 0;
};

struct Key {
  std::string path;
  std::vector<Value> values;
};

using Store = std::vector<Key>;

// Value names (`name` true) also escape '=' and the characters that start a header or comment,
// because Parse looks at the first character of a line and splits at the first '='. Thus the name
// "a=b" is stored as "a\x3Db". Key paths and texts escape only backslashes and control characters,
// which keeps each entry on one line.
std::string Escape(std::string_view s, bool name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : s) {
    // Where char is signed, bytes from 0x80 up would be negative, pass the test for control
    // characters and give a bad index into kHex.
    const unsigned char b = static_cast<unsigned char>(c);
    const bool special = b < 0x20 || b == 0x7F || c == '\\' ||
                         (name && (c == '=' || c == '[' || c == ';' || c == '#' || c == ' '));
    if (special) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Escape. A backslash that does not start a full \xHH is kept as it is, so a path typed
// with plain separators, such as "SOFTWARE\QUORIX", reads unchanged.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && HexDigit(s[i + 2]) >= 0 &&
        HexDigit(s[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A value belongs to the last header above it. A line that cannot be understood throws instead of
// being skipped, since the next change rewrites the file from the store and would drop that line
// for good.
Store Parse(const std::string& text, const std::filesystem::path& file) {
  Store store;
  size_t start = 0;
  int line_no = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_no;
    // Accepts CRLF line ends. No data is lost, because Escape writes a carriage return inside a
    // text as \x0D.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    const auto bad = [&] {
      return RegistryError("The registry file '" + file.string() + "' is damaged at line " +
                           std::to_string(line_no));
    };
    if (line[0] == '[') {
      // Also stops a lone "[", for which size() - 2 below would wrap around.
      if (line.back() != ']') throw bad();
      store.push_back({Unescape(std::string_view(line).substr(1, line.size() - 2)), {}});
      continue;
    }
    const size_t eq = line.find('=');
    // The first '=' is the separator: names have theirs escaped, while a text may hold more of
    // them.
    if (eq == std::string::npos || store.empty()) throw bad();
    Value v;
    v.name = Unescape(std::string_view(line).substr(0, eq));
    const std::string_view data = std::string_view(line).substr(eq + 1);
    if (data.substr(0, 4) == "int:") {
      int64_t n = 0;
      const std::string digits(data.substr(4));
      // stoll alone would accept leading blanks, a plus sign and trailing letters.
      if (digits.empty() || digits.find_first_not_of("-0123456789") != std::string::npos)
        throw bad();
      try {
        n = std::stoll(digits);
      } catch (const std::exception&) {
        throw bad();
      }
      // The number is read as 64 bits so that 2147483648, one above the limit, is refused here
      // instead of wrapping to a negative value.
      if (n < INT32_MIN || n > INT32_MAX) throw bad();
      v.is_integer = true;
      v.integer = static_cast<int32_t>(n);
    } else if (data.substr(0, 4) == "str:") {
      v.text = Unescape(data.substr(4));
    } else {
      throw bad();
    }
    store.back().values.push_back(std::move(v));
  }
  return store;
}

std::string Serialize(const Store& store) {
  std::string out = "; Quorix user registry. Written by the programs; edit only while none runs.\n";
  for (const Key& k : store) {
    out += "[" + Escape(k.path, false) + "]\n";
    for (const Value& v : k.values) {
      out += Escape(v.name, true) + "=";
      out += v.is_integer ? "int:" + std::to_string(v.integer) : "str:" + Escape(v.text, false);
      out += "\n";
    }
  }
  return out;
}

// A missing file counts as an empty registry. No lock is taken here; plain readers rely on the
// file being replaced atomically.
Store Load(const std::filesystem::path& file) {
  const auto text = ReadFileIfExists(file);
  return text ? Parse(*text, file) : Store{};
}

// Runs `change` on the stored registry under the lock and writes the result when it says so.
template <typename Change>
auto Modify(const std::filesystem::path& file, Change change) {
  // The lock is a separate file beside the data, ".registry.ini.lock" for "registry.ini". It must
  // be held before Load: two writers starting from the same contents would otherwise undo each
  // other's change.
  FileLock lock(file.parent_path() / ("." + file.filename().string() + ".lock"));
  Store store = Load(file);
  // `change` returns a pair: whether the store was altered, and the result for the caller. With
  // false the file is not written.
  const auto [changed, result] = change(store);
  if (changed) WriteFileAtomic(file, Serialize(store));
  return result;
}

// The pointer goes stale as soon as keys are added to or erased from the store.
Key* FindKey(Store& store, std::string_view path) {
  for (Key& k : store)
    if (SameText(k.path, path)) return &k;
  return nullptr;
}

const Key* FindKey(const Store& store, std::string_view path) {
  for (const Key& k : store)
    if (SameText(k.path, path)) return &k;
  return nullptr;
}

// Whether `path` is `parent` or below it.
bool IsAtOrBelow(std::string_view path, std::string_view parent) {
  if (path.size() < parent.size() || !SameText(path.substr(0, parent.size()), parent)) return false;
  // A matching prefix is not enough: "A\BC" starts with "A\B", but the next character is 'C' and
  // not a separator, so it is not below it.
  return path.size() == parent.size() || path[parent.size()] == '\\';
}

// With only "A\B" stored, "A" exists too, although FindKey finds no entry for it.
bool Exists(const Store& store, std::string_view path) {
  for (const Key& k : store)
    if (IsAtOrBelow(k.path, path)) return true;
  return false;
}

Value* FindValue(Key& key, std::string_view name) {
  for (Value& v : key.values)
    if (SameText(v.name, name)) return &v;
  return nullptr;
}

// Returns a copy, because the store it was found in ends with this call.
std::optional<Value> LoadValue(const std::filesystem::path& file, const std::string& key,
                               std::string_view name) {
  if (key.empty()) return std::nullopt;
  Store store = Load(file);
  Key* k = FindKey(store, key);
  if (k == nullptr) return std::nullopt;
  Value* v = FindValue(*k, name);
  return v ? std::optional<Value>(*v) : std::nullopt;
}

}  // namespace

Registry::Registry(std::filesystem::path file) : file_(std::move(file)) {}

// Joins the non-empty segments of `key` to the open path, so doubled and trailing backslashes
// disappear. With "A\B" open, "C\\D\" gives "A\B\C\D" and "\C" gives "C". Throws when nothing is
// left, as for "\".
std::string Registry::Resolve(std::string_view key) const {
  if (key.find_first_of("\r\n") != std::string_view::npos)
    throw RegistryError("Invalid registry key name '" + std::string(key) + "'");
  std::string joined = key.starts_with('\\') || current_.empty() ? "" : current_;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) {
      if (!joined.empty()) joined += '\\';
      joined += key.substr(start, end - start);
    }
    start = end + 1;
  }
  if (joined.empty()) throw RegistryError("Invalid registry key name '" + std::string(key) + "'");
  return joined;
}

bool Registry::OpenKey(std::string_view key, bool can_create) {
  const std::string path = Resolve(key);
  bool exists = Exists(Load(file_), path);
  if (!exists && can_create) {
    Modify(file_, [&](Store& store) {
      // The first check ran without the lock, so another process may have added the key since
      // then; a second entry with the same path must not be made.
      if (FindKey(store, path) != nullptr) return std::pair{false, 0};
      store.push_back({path, {}});
      return std::pair{true, 0};
    });
    exists = true;
  }
  // Reached only after a successful load and, if needed, write, so an exception leaves the open
  // key unchanged.
  if (exists) current_ = path;
  return exists;
}

void Registry::CloseKey() { current_.clear(); }

bool Registry::KeyExists(std::string_view key) const { return Exists(Load(file_), Resolve(key)); }

bool Registry::DeleteKey(std::string_view key) {
  const std::string path = Resolve(key);
  return Modify(file_, [&](Store& store) {
    const auto before = store.size();
    // Subkeys are entries of their own and must be erased along with the key. The open path is not
    // cleared even if it is among them; a later write then creates that key again.
    std::erase_if(store, [&](const Key& k) { return IsAtOrBelow(k.path, path); });
    const bool deleted = store.size() != before;
    return std::pair{deleted, deleted};
  });
}

std::vector<std::string> Registry::GetKeyNames() const {
  std::vector<std::string> names;
  if (current_.empty()) return names;
  for (const Key& k : Load(file_)) {
    if (!IsAtOrBelow(k.path, current_) || k.path.size() == current_.size()) continue;
    // With "A" open, "A\B\C" leaves "B\C", whose first segment "B" is the child. The child need
    // not have an entry of its own.
    const std::string rest = k.path.substr(current_.size() + 1);
    const std::string child = rest.substr(0, rest.find('\\'));
    bool seen = false;
    // Several entries can share one child; it is listed once, in the spelling met first.
    for (const std::string& n : names) seen = seen || SameText(n, child);
    if (!seen) names.push_back(child);
  }
  return names;
}

std::vector<std::string> Registry::GetValueNames() const {
  std::vector<std::string> names;
  if (current_.empty()) return names;
  const Store store = Load(file_);
  // A key that exists only through its subkeys has no entry, and so gives no names.
  if (const Key* k = FindKey(store, current_))
    for (const Value& v : k->values) names.push_back(v.name);
  return names;
}

bool Registry::ValueExists(std::string_view name) const {
  return LoadValue(file_, current_, name).has_value();
}

std::string Registry::ReadString(std::string_view name) const {
  const auto v = LoadValue(file_, current_, name);
  if (!v) return {};
  if (v->is_integer) throw RegistryError("Invalid data type for '" + std::string(name) + "'");
  return v->text;
}

int32_t Registry::ReadInteger(std::string_view name) const {
  const auto v = LoadValue(file_, current_, name);
  if (!v) throw RegistryError("Failed to get data for '" + std::string(name) + "'");
  if (!v->is_integer) throw RegistryError("Invalid data type for '" + std::string(name) + "'");
  return v->integer;
}

namespace {

// Adds the value or replaces the one of that name, whatever its kind was: a text can become an
// integer.
void Store1(const std::filesystem::path& file, const std::string& key, std::string_view name,
            Value value) {
  if (key.empty()) throw RegistryError("Failed to set data for '" + std::string(name) + "'");
  Modify(file, [&](Store& store) {
    Key* k = FindKey(store, key);
    if (k == nullptr) {
      store.push_back({key, {}});
      // Taken after push_back, which may move the keys to new memory.
      k = &store.back();
    }
    if (Value* v = FindValue(*k, name)) {
      // Keeps the stored spelling: writing "handle" over "HANDLE" leaves the name "HANDLE".
      value.name = v->name;
      *v = std::move(value);
    } else {
      value.name = std::string(name);
      k->values.push_back(std::move(value));
    }
    return std::pair{true, 0};
  });
}

}  // namespace

void Registry::WriteString(std::string_view name, std::string_view value) {
  Value v;
  v.text = std::string(value);
  Store1(file_, current_, name, std::move(v));
}

void Registry::WriteInteger(std::string_view name, int32_t value) {
  Value v;
  v.is_integer = true;
  v.integer = value;
  Store1(file_, current_, name, std::move(v));
}

// The key stays in the file even when its last value goes.
bool Registry::DeleteValue(std::string_view name) {
  if (current_.empty()) return false;
  return Modify(file_, [&](Store& store) {
    Key* k = FindKey(store, current_);
    if (k == nullptr) return std::pair{false, false};
    const auto before = k->values.size();
    std::erase_if(k->values, [&](const Value& v) { return SameText(v.name, name); });
    const bool deleted = k->values.size() != before;
    return std::pair{deleted, deleted};
  });
}

}  // namespace quorix
