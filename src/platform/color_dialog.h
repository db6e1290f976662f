#pragma once
// IColorDialog: where the system asks a person for a colour. Colours are the system's colour
// values: 0x00BBGGRR (red in the low byte), as the grids and the ini files keep them. The desktop
// implementation (widgets/ui/qt_color_dialog.h) shows Qt's colour dialog; tests use
// ScriptedColorDialog (platform/scripted_color_dialog.h).

#include <cstdint>
#include <optional>

namespace quorix {

// A colour value 0x00BBGGRR.
using TColor = int32_t;

class IColorDialog {
 public:
  virtual ~IColorDialog() = default;
  // The colour chosen starting from `initial`, or nothing when the user cancels.
  virtual std::optional<TColor> ChooseColor(TColor initial) = 0;
};

}  // namespace quorix
