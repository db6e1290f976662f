#pragma once
// Saved queries of query by example: ".qqb" ini files, one folder per form class under
// QUORIX_HOME/Consultas. Section "SQL" holds one key per field with a condition (the field's
// column, the condition with line breaks as blanks), section "ORDER" the sort entries under
// "0", "1", ... New queries are named "SQL" and the query count in three digits.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix {

struct SavedQuery {
  std::vector<std::pair<std::string, std::string>> conditions;  // column, condition
  std::vector<std::string> order;                               // sort entries in order
  bool hadLineBreaks = false;  // a stored value carried a line break (read as a blank)
};

// Reads the text of a ".qqb" file; anything that is no entry is ignored. Never throws.
SavedQuery ReadSavedQuery(std::string_view text);
// The text of the file (empty conditions are left out). Throws Error for a column that cannot
// be an ini key.
std::string SavedQueryText(const SavedQuery& query);

// True when the name can be a file of the folder: not empty, no path separator, not "." or
// "..", no control characters.
bool IsPlainQueryName(std::string_view name);

class SavedQueryFolder {
 public:
  // The folder of the form class, QUORIX_HOME/Consultas/<class>. Throws Error when the class
  // name is not a plain name.
  static std::filesystem::path ForForm(const std::string& formClassName);

  // Lists the folder (a missing folder lists nothing).
  explicit SavedQueryFolder(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }
  // The query names (file names without ".qqb"), sorted.
  const std::vector<std::string>& Names() const { return names_; }
  // The count new names are numbered from: the files found, plus one per query added, minus
  // one per query deleted.
  int Count() const { return count_; }

  // Adds one to the count and writes the query under "SQL" + the count in three digits (the next
  // free number when a file of that name exists); returns the name. Creates the folder; the
  // file is written atomically. Throws Error when it cannot be written.
  std::string Add(const SavedQuery& query);
  // Reads the query; when a stored value carried a line break the file is written again with
  // blanks. Throws Error when the name is not in the list or the file cannot be read.
  SavedQuery Load(const std::string& name);
  // Renames the query (the new name trimmed). Throws Error for a name that is not a plain file
  // name, a name already taken, or when the file cannot be renamed; the list is unchanged then.
  void Rename(const std::string& name, const std::string& newName);
  // Deletes the file; true when it is gone (the name leaves the list and the count drops).
  bool Remove(const std::string& name);

 private:
  std::filesystem::path PathOf(const std::string& name) const;
  void Write(const std::string& name, const SavedQuery& query);
  void Sort();

  std::filesystem::path folder_;
  std::vector<std::string> names_;
  int count_ = 0;
};

}  // namespace quorix
