/*
 * Translates grid colours to and from the text stored in the settings. A desktop colour travels by
 * its name, so it keeps following the desktop, and any other as "$00" and six hex digits; what
 * ColorToString writes, StringToColor reads back.
 */
#include "framework/master/grid_color_names.h"

#include <array>
#include <cstdio>
#include <utility>

#include "platform/text.h"

namespace quorix {

namespace {

using S = GridColor::System;
constexpr std::array<std::pair<S, const char*>, 7> kSystemNames = {{
    {S::Window, "clWindow"},
    {S::WindowText, "clWindowText"},
    {S::InfoBackground, "clInfoBk"},
    {S::Highlight, "clHighlight"},
    {S::HighlightText, "clHighlightText"},
    {S::ScrollBar, "clScrollBar"},
    {S::InactiveCaption, "clInactiveCaption"},
}};

}  // namespace

GridColors MasterGridColors() {
  GridColors colors;
  colors.FColorA = GridColor::FromStored(16514043);
  // 16744448 is 0xFF8000 in stored order: blue 255, green 128, red 0. ColorToString writes it as
  // "$00FF8000".
  colors.FColorF = GridColor::FromStored(16744448);
  return colors;
}

std::string ColorToString(const GridColor& color) {
  for (const auto& [system, name] : kSystemNames)
    if (color.system == system) return name;
  // Stored order: blue in the high byte.
  const uint32_t r = (color.rgb >> 16) & 0xFF, g = (color.rgb >> 8) & 0xFF, b = color.rgb & 0xFF;
  char text[16];
  std::snprintf(text, sizeof text, "$00%02X%02X%02X", b, g, r);
  return text;
}

std::optional<GridColor> StringToColor(const std::string& name) {
  const std::string t = Trim(name);
  for (const auto& [system, n] : kSystemNames)
    if (SameText(t, n)) return GridColor::Of(system);
  // Exactly '$' and eight digits, which also keeps the value within 32 bits.
  if (t.size() != 9 || t[0] != '$') return std::nullopt;
  unsigned value = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    const char c = t[i];
    const int digit = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                               : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  // The top byte must be zero: "$00FF8000" passes, "$01FF8000" names no colour.
  if (value > 0xFFFFFF) return std::nullopt;
  return GridColor::FromStored(value);
}

}  // namespace quorix
