#pragma once
// The chart of an indicator's history on its page: the values over time with the minimum and
// satisfactory goals as bands, and its signals, the points outside the history's natural process
// limits (the mean plus and minus 2.66 times the average moving range). Drawn as SVG by the
// server: the page needs no script.

#include <optional>
#include <string>
#include <vector>

#include "web/web_texts.h"

namespace quorix {

struct HistoryPoint {
  std::string label;  // the period's end date as shown
  double value = 0;
};

struct ProcessLimits {
  double mean = 0;
  double lower = 0;
  double upper = 0;
};

// The natural process limits of the values; nothing for fewer than two values.
std::optional<ProcessLimits> NaturalLimits(const std::vector<double>& values);

// The positions of the values outside the limits (strictly), in order.
std::vector<size_t> Signals(const std::vector<double>& values, const ProcessLimits& limits);

// The chart as an SVG element that scales to the page's width. Goals and limits that are not
// given are not drawn.
std::string HistoryChartSvg(const std::vector<HistoryPoint>& points, std::optional<double> minimum,
                            std::optional<double> satisfactory,
                            const std::optional<ProcessLimits>& limits, const WebTexts& texts);

}  // namespace quorix
