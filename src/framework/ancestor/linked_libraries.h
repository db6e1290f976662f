#pragma once
// The shared libraries the process has loaded, for the linked-libraries dialog.

#include <string>
#include <vector>

namespace quorix {

struct LinkedLibrary {
  std::string name;     // the file name the library was loaded by ("libQt6Core.so.6")
  std::string path;     // the path it was loaded from
  std::string version;  // the numbers after ".so." of the file it resolves to; "" when none
};

// Every shared object of the process except the program itself and the kernel's vDSO, in load
// order.
std::vector<LinkedLibrary> LoadedLibraries();

// The version a library file name carries: "libz.so.1.2.13" -> "1.2.13", "libfoo.so" -> "".
std::string LibraryVersion(const std::string& fileName);

}  // namespace quorix
