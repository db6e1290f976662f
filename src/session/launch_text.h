#pragma once
// The launch text of the menu: company code digits, one user-type letter, nine permission
// letters and the decimal launch handle number.

#include <cstdint>
#include <string>

namespace quorix {

struct LaunchText {
  std::string company;       // the text before the user-type letter
  std::string userType;      // "C", "D" or "A"; empty for an empty launch text
  int16_t typePosition = 0;  // 1-based position of the letter; 0 for an empty launch text
  std::string handle;        // the launch handle text (up to 20 characters after the permissions)
};

// Parses the launch text. The user type is the first "C", else the first "D", else the first
// "A". An empty text gives an empty result. Throws Error("Tipo de Usuario Invalido") when none
// of the three letters occurs.
LaunchText ParseLaunchText(const std::string& text);

// The launch handle number to compare with the registry's "HANDLE": the handle text, "0" when
// that is empty. Throws ConvertError when it is not a whole number.
int64_t LaunchHandleNumber(const LaunchText& launch);

// Whether the host's own seventh command-line argument marks an auditor: it has the letter "A"
// at the user type's position and fewer than nine characters after it.
bool IsAuditorArgument(const std::string& hostArgument7, int typePosition);

}  // namespace quorix
