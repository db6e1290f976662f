#pragma once
// Where mail-merge files live: the merge folder on the user's desktop, the names proposed for a
// new definition's files, and the check that a file named by a saved definition lies inside the
// merge folder before it is overwritten or deleted.

#include <filesystem>
#include <string>

namespace quorix {

inline constexpr const char* kCarpetaCombinacionWord = "Quorix Combinacion Word";

// The user's merge folder: "Quorix Combinacion Word" in the desktop folder.
std::filesystem::path MergeFolder();
// The merge folder, created when missing. Throws Error when it cannot be created.
std::filesystem::path EnsureMergeFolder();

// "CW_Data" + number as two digits + "_" + form name + ".txt".
std::string ProposedDataFileName(int number, const std::string& formName);
// "CW_Plan" + number as two digits + "_" + form name + ".docx".
std::string ProposedTemplateFileName(int number, const std::string& formName);

// True when `file` (its folder's links resolved, and the file's own link when it is one) lies
// inside `folder` (links resolved too).
bool LiesInside(const std::filesystem::path& file, const std::filesystem::path& folder);
// Throws Error naming the file and the folder when `file` does not lie inside `folder`.
void RequireInsideMergeFolder(const std::filesystem::path& file,
                              const std::filesystem::path& folder);

}  // namespace quorix
