/*
 * Splits the launch text around its user-type letter and answers two questions about the result:
 * the handle as a number, and whether an argument marks an auditor.
 */
#include "session/launch_text.h"

#include "platform/error.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace quorix {

LaunchText ParseLaunchText(const std::string& text) {
  LaunchText out;
  if (text.empty()) return out;
  size_t at = std::string::npos;
  // The order of the letters outranks their place in the text: "5ADS" gives "D" at position 3,
  // although "A" comes earlier.
  for (char letter : {'C', 'D', 'A'}) {
    at = text.find(letter);
    if (at != std::string::npos) break;
  }
  if (at == std::string::npos) throw Error("Tipo de Usuario Invalido");
  out.typePosition = static_cast<int16_t>(at + 1);
  out.company = text.substr(0, at);
  out.userType = text.substr(at, 1);
  // Ten skips the letter and nine permissions: with "12D" the letter is at index 2 and the handle
  // starts at index 12.
  if (at + 10 < text.size()) out.handle = text.substr(at + 10, 20);
  return out;
}

int64_t LaunchHandleNumber(const LaunchText& launch) {
  return StrToInt64(launch.handle.empty() ? std::string("0") : launch.handle);
}

bool IsAuditorArgument(const std::string& argument, int typePosition) {
  const size_t length = CharCount(argument);
  if (typePosition < 1 || static_cast<size_t>(typePosition) > length) return false;
  // The range check above keeps this unsigned subtraction from wrapping.
  return CharCopy(argument, typePosition - 1, 1) == "A" && length - typePosition < 9;
}

}  // namespace quorix
