#pragma once
// Grid colours as the installation's texts file names them: the desktop's colours by their names
// ("clInfoBk", "clHighlight", ...), any other colour as "$00BBGGRR".

#include <optional>
#include <string>

#include "components/dbgrid/grid_colors.h"

namespace quorix {

std::string ColorToString(const GridColor& color);
// The colour a name stands for; nothing for a text that names no colour.
std::optional<GridColor> StringToColor(const std::string& name);

}  // namespace quorix
