#pragma once
// Grid colours as the installation's texts file names them: the desktop's colours by their names
// ("clInfoBk", "clHighlight", ...), any other colour as "$00BBGGRR".

#include <optional>
#include <string>

#include "components/dbgrid/grid_colors.h"

namespace quorix {

// The colours the maintenance window's grid starts with (its layout's, stored as the suite
// stores colours): row A 16514043, row B the info background, the current row 16744448.
GridColors MasterGridColors();

std::string ColorToString(const GridColor& color);
// The colour a name stands for; nothing for a text that names no colour.
std::optional<GridColor> StringToColor(const std::string& name);

}  // namespace quorix
