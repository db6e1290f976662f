/*
 * Keeps window factories in a map under upper-cased names, so registering and finding agree
 * whatever the case.
 */
#include "framework/logic/maintenance_windows.h"

#include "platform/text.h"

namespace quorix {

void MaintenanceWindows::Register(const std::string& name, MaintenanceWindowFactory factory) {
  byKey_[UpperCase(name)] = Entry{name, std::move(factory)};
}

const MaintenanceWindowFactory* MaintenanceWindows::Find(const std::string& name) const {
  const auto it = byKey_.find(UpperCase(name));
  // The pointer aims into the map: adding other names leaves it valid, and registering the same
  // name again replaces the factory behind it.
  return it == byKey_.end() ? nullptr : &it->second.factory;
}

std::vector<std::string> MaintenanceWindows::Names() const {
  std::vector<std::string> names;
  for (const auto& [key, entry] : byKey_) names.push_back(entry.name);
  return names;
}

}  // namespace quorix
