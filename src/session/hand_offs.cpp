/*
 * Leaves the traces of one launch in the hand-off library and the registry, and removes them
 * again. The library and the registry value carry the same token, while the program's own key
 * carries the handle that is returned to the caller.
 */
#include "session/hand_offs.h"

#include <unistd.h>

#include <random>

#include "platform/registry.h"
#include "session/hand_off_library.h"

namespace quorix {

std::string LaunchKey(const std::string& program) { return "\\SOFTWARE\\QUORIX\\" + program; }

int32_t WriteHandOffs(const std::string& program, const std::string& user) {
  std::random_device random;
  std::uniform_int_distribution<int32_t> pick(1, 0x7FFFFFFF);
  // The range starts at 1 because a launch text without a handle is read as 0 and must not match.
  const int32_t handle = pick(random);
  const std::string token =
      program + ";" + user + ";" + std::to_string(::getpid()) + ";" + std::to_string(pick(random));

  // Done first, so a missing library throws before the registry is touched.
  GiveHandOffText(token);

  Registry registry;
  registry.OpenKey(kHandOffKey, true);
  registry.WriteString(kHandOffValue, token);
  registry.CloseKey();
  registry.OpenKey(LaunchKey(program), true);
  registry.WriteInteger("HANDLE", handle);
  registry.WriteInteger("ADMON", static_cast<int32_t>(::getpid()));
  return handle;
}

void ClearHandOffs(const std::string& program) {
  GiveHandOffText("");
  Registry registry;
  if (registry.OpenKey(kHandOffKey, false) && !registry.ReadString(kHandOffValue).empty()) {
    registry.WriteString(kHandOffValue, "");
  }
  registry.CloseKey();
  registry.DeleteKey(LaunchKey(program));
}

}  // namespace quorix
