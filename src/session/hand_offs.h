#pragma once
// The hand-offs the menu leaves for a program it opens: the hand-off library's text, the
// registry value "CusVerQ" of "CoSymUndoAsq", and the launch handle key
// "\SOFTWARE\QUORIX\<program>" with "HANDLE" (the number the launch text carries) and "ADMON".

#include <cstdint>
#include <string>

namespace quorix {

// The registry hand-off: key "CoSymUndoAsq", text value "CusVerQ".
inline constexpr const char* kHandOffKey = "\\CoSymUndoAsq";
inline constexpr const char* kHandOffValue = "CusVerQ";
// The launch handle key of a program: "\SOFTWARE\QUORIX\" + program.
std::string LaunchKey(const std::string& program);

// Writes the three hand-offs and returns the launch handle. Throws Error when the registry
// cannot be written or the hand-off library is missing.
int32_t WriteHandOffs(const std::string& program, const std::string& user);
// Removes whatever of the hand-offs the program left unused, so none outlives its launch.
void ClearHandOffs(const std::string& program);

}  // namespace quorix
