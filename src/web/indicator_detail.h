#pragma once
// What the page of an indicator shows besides the table: its formula with the current values of
// its variables, its goals and its history, read through a connection of the user's own session
// as the panel reads them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "web/indicator_chart.h"
#include "web/panel_rows.h"

namespace quorix {

class ApplicationServer;
struct Session;

struct IndicatorDetail {
  std::string code;
  std::string name;
  std::string formula;
  std::optional<double> minimum;
  std::optional<double> satisfactory;
  // The variables the formula names that the user sees on the panel, with their current value
  // as the panel shows it.
  std::vector<std::pair<std::string, std::string>> variables;
  std::vector<HistoryPoint> history;  // oldest first
};

// The detail of indicator `code` when the panel `grid` shows it; nothing otherwise (the user
// has no right to it, or there is no such indicator). Throws the server's Error.
std::optional<IndicatorDetail> LoadIndicatorDetail(ApplicationServer& server,
                                                   const Session& session, const PanelGrid& grid,
                                                   const std::string& code);

// The identifiers (letters, digits and "_", not starting with a digit) of a formula, upper-cased,
// each once, in order.
std::vector<std::string> FormulaNames(const std::string& formula);

}  // namespace quorix
