#pragma once
// The page of the panel: the company switch, history or online, the selected indicator with its
// chart, formula and signals, and the panel's table with its status colours and marks.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "web/indicator_detail.h"
#include "web/panel_rows.h"
#include "web/web_texts.h"

namespace quorix {

struct PanelPageData {
  std::vector<std::pair<int, std::string>> companies;  // the user's companies: code, name
  int company = 0;
  bool online = false;
  PanelGrid grid;
  std::optional<IndicatorDetail> detail;
};

// The address of the panel page for a company, a mode and an indicator ("" for none).
std::string PanelAddress(int company, bool online, const std::string& indicator);

// The whole page; every value in it is escaped.
std::string PanelPage(const PanelPageData& data, const WebTexts& texts);

// A page that only says `message`.
std::string MessagePage(const std::string& message, const WebTexts& texts);

}  // namespace quorix
