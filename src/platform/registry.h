#pragma once
// The user's registry (the current-user hive), kept in the file QUORIX_HOME/registry.ini: keys
// are paths of names separated by "\" (compared without regard to case), each holding named text
// and integer values. Every read sees the file as it is now; every change is made under an
// exclusive lock and written atomically, so concurrent writers never lose each other's values.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace quorix {

class Registry {
 public:
  explicit Registry(std::filesystem::path file = RegistryPath());

  // Opens `key`: absolute when it starts with "\" or no key is open, else below the open key.
  // A missing key is created (and stored) when `can_create` is true; otherwise the call returns
  // false and the open key stays as it was. Throws RegistryError for an empty key name or one
  // with a line break, Error when the file cannot be read or written.
  bool OpenKey(std::string_view key, bool can_create);
  void CloseKey();
  // The open key ("SOFTWARE\QUORIX\QZelmi"), or "" when none is open.
  const std::string& CurrentPath() const { return current_; }

  // Whether the key exists (same absolute/relative rule as OpenKey). A key exists when it was
  // created or any key below it was.
  bool KeyExists(std::string_view key) const;
  // Deletes the key with everything below it; false when it did not exist.
  bool DeleteKey(std::string_view key);
  // Names of the keys directly below the open key, and of its values.
  std::vector<std::string> GetKeyNames() const;
  std::vector<std::string> GetValueNames() const;

  // Values of the open key. ReadString gives "" for a missing value; both throw RegistryError
  // "Invalid data type for 'NAME'" for a value of the other kind, and ReadInteger throws
  // RegistryError "Failed to get data for 'NAME'" for a missing value or when no key is open.
  bool ValueExists(std::string_view name) const;
  std::string ReadString(std::string_view name) const;
  int32_t ReadInteger(std::string_view name) const;
  // Throw RegistryError "Failed to set data for 'NAME'" when no key is open; the open key is
  // created again if another process deleted it meanwhile.
  void WriteString(std::string_view name, std::string_view value);
  void WriteInteger(std::string_view name, int32_t value);
  // False when the value did not exist.
  bool DeleteValue(std::string_view name);

  const std::filesystem::path& File() const { return file_; }

 private:
  std::string Resolve(std::string_view key) const;

  std::filesystem::path file_;
  std::string current_;
};

}  // namespace quorix
