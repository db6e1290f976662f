#pragma once
// MaintenanceWindows: the catalogue of the maintenance windows a host can open by name (the
// form's name, "frmFormaMaestro"), each with the factory that makes it. Names are matched
// without regard to case. The plug-in fills one catalogue at start-up
// (framework/ui/maintenance_window_catalog.h).

#include <map>
#include <string>
#include <vector>

#include "framework/logic/maintenance_window.h"

namespace quorix {

class MaintenanceWindows {
 public:
  // Adds the window `name`, or replaces the factory of a name already there.
  void Register(const std::string& name, MaintenanceWindowFactory factory);
  // The factory of the window `name`, nullptr when there is none.
  const MaintenanceWindowFactory* Find(const std::string& name) const;
  // The names as registered, in alphabetical order of their upper-case forms.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string name;
    MaintenanceWindowFactory factory;
  };
  std::map<std::string, Entry> byKey_;  // keyed by the upper-case name
};

}  // namespace quorix
