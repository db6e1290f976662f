#pragma once
// The template of a mail merge: an empty word-processing document (DOCX) whose settings name the
// data file as its merge source, a tab-separated text file with a header line.

#include <filesystem>
#include <string>

namespace quorix {

// The file URI of an absolute path ("file:///home/ana/CW%20Data.txt").
std::string FileUri(const std::filesystem::path& path);

// Writes the empty document at `plantilla`, naming `datos` as its merge source (none when
// empty). The file appears complete or not at all. Throws Error when it cannot be written.
void CrearPlantillaWord(const std::filesystem::path& plantilla, const std::filesystem::path& datos);

}  // namespace quorix
