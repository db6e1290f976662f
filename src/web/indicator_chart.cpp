#include "web/indicator_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "panel/logic/panel_rules.h"
#include "platform/variant.h"
#include "web/html.h"

namespace quorix {

namespace {

constexpr double kWidth = 640, kHeight = 300;
constexpr double kLeft = 56, kRight = 12, kTop = 12, kBottom = 36;

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string Label(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

// Maps values and positions to the drawing area.
struct Scale {
  double low, high;
  size_t count;
  double X(size_t i) const {
    const double w = kWidth - kLeft - kRight;
    return count < 2 ? kLeft + w / 2 : kLeft + w * static_cast<double>(i) / (count - 1);
  }
  double Y(double v) const {
    const double h = kHeight - kTop - kBottom;
    return kTop + h * (high - v) / (high - low);
  }
};

std::string Rect(const Scale& s, double from, double to, const char* cls) {
  from = std::clamp(from, s.low, s.high);
  to = std::clamp(to, s.low, s.high);
  if (to <= from) return {};
  return "<rect class=\"" + std::string(cls) + "\" x=\"" + Num(kLeft) + "\" y=\"" + Num(s.Y(to)) +
         "\" width=\"" + Num(kWidth - kLeft - kRight) + "\" height=\"" + Num(s.Y(from) - s.Y(to)) +
         "\"/>";
}

std::string Line(const Scale& s, double v, const char* cls, const std::string& title) {
  return "<line class=\"" + std::string(cls) + "\" x1=\"" + Num(kLeft) + "\" x2=\"" +
         Num(kWidth - kRight) + "\" y1=\"" + Num(s.Y(v)) + "\" y2=\"" + Num(s.Y(v)) + "\"><title>" +
         Html(title) + " " + Html(Label(v)) + "</title></line>";
}

}  // namespace

std::optional<ProcessLimits> NaturalLimits(const std::vector<double>& values) {
  if (values.size() < 2) return std::nullopt;
  double sum = 0, ranges = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    sum += values[i];
    if (i) ranges += std::fabs(values[i] - values[i - 1]);
  }
  const double mean = sum / values.size();
  const double spread = 2.66 * ranges / (values.size() - 1);
  return ProcessLimits{mean, mean - spread, mean + spread};
}

std::vector<size_t> Signals(const std::vector<double>& values, const ProcessLimits& limits) {
  std::vector<size_t> out;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] < limits.lower || values[i] > limits.upper) out.push_back(i);
  return out;
}

std::string HistoryChartSvg(const std::vector<HistoryPoint>& points, std::optional<double> minimum,
                            std::optional<double> satisfactory,
                            const std::optional<ProcessLimits>& limits, const WebTexts& texts) {
  std::vector<double> shown;
  for (const HistoryPoint& p : points) shown.push_back(p.value);
  for (const auto& goal : {minimum, satisfactory})
    if (goal) shown.push_back(*goal);
  if (limits) {
    shown.push_back(limits->lower);
    shown.push_back(limits->upper);
  }
  if (shown.empty()) shown.push_back(0);
  double low = *std::min_element(shown.begin(), shown.end());
  double high = *std::max_element(shown.begin(), shown.end());
  const double pad = high > low ? (high - low) * 0.08 : std::max(1.0, std::fabs(high) * 0.1);
  const Scale s{low - pad, high + pad, points.size()};

  std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
                    "\" role=\"img\" xmlns=\"http://www.w3.org/2000/svg\">";
  // The goals as bands, each coloured with the status the panel gives a value inside it.
  if (minimum && satisfactory) {
    const double a = std::min(*minimum, *satisfactory), b = std::max(*minimum, *satisfactory);
    const double edges[] = {s.low, a, b, s.high};
    for (int i = 0; i < 3; ++i) {
      const double inside = (edges[i] + edges[i + 1]) / 2;
      const std::string status =
          EstatusIndicador(Variant(inside), Variant(*satisfactory), Variant(*minimum));
      svg += Rect(s, edges[i], edges[i + 1],
                  status == "V"   ? "band-green"
                  : status == "R" ? "band-red"
                                  : "band-amber");
    }
  }
  // The goals are drawn with their values on the value axis.
  for (const auto& [goal, title] :
       {std::pair{minimum, texts.minimum}, std::pair{satisfactory, texts.satisfactory}}) {
    if (!goal) continue;
    svg += Line(s, *goal, "goal", title);
    svg += "<text class=\"axis\" x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(s.Y(*goal) + 4) +
           "\" text-anchor=\"end\">" + Html(Label(*goal)) + "</text>";
  }
  if (limits) {
    svg += Line(s, limits->mean, "mean", texts.mean);
    svg += Line(s, limits->lower, "limit", texts.limits);
    svg += Line(s, limits->upper, "limit", texts.limits);
  }
  // The value axis: its lowest and highest values.
  for (double v : {s.low + pad, s.high - pad}) {
    if ((minimum && Label(*minimum) == Label(v)) ||
        (satisfactory && Label(*satisfactory) == Label(v)))
      continue;
    svg += "<text class=\"axis\" x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(s.Y(v) + 4) +
           "\" text-anchor=\"end\">" + Html(Label(v)) + "</text>";
  }
  if (!points.empty()) {
    std::string path;
    for (size_t i = 0; i < points.size(); ++i)
      path += (i ? " " : "") + Num(s.X(i)) + "," + Num(s.Y(points[i].value));
    svg += "<polyline class=\"series\" points=\"" + path + "\"/>";
    std::vector<double> values;
    for (const HistoryPoint& p : points) values.push_back(p.value);
    const std::vector<size_t> signals = limits ? Signals(values, *limits) : std::vector<size_t>();
    for (size_t i = 0; i < points.size(); ++i) {
      const bool signal = std::find(signals.begin(), signals.end(), i) != signals.end();
      svg += "<circle class=\"" + std::string(signal ? "point signal" : "point") + "\" cx=\"" +
             Num(s.X(i)) + "\" cy=\"" + Num(s.Y(points[i].value)) + "\" r=\"" +
             (signal ? "6" : "3.5") + "\"><title>" + Html(points[i].label) + ": " +
             Html(Label(points[i].value)) + "</title></circle>";
    }
    // The time axis: the first and the last period, and one between for longer histories.
    std::vector<size_t> ticks = {0};
    if (points.size() > 4) ticks.push_back(points.size() / 2);
    if (points.size() > 1) ticks.push_back(points.size() - 1);
    for (size_t i : ticks)
      svg += "<text class=\"axis\" x=\"" + Num(s.X(i)) + "\" y=\"" + Num(kHeight - 12) +
             "\" text-anchor=\"" +
             (i == 0                   ? "start"
              : i + 1 == points.size() ? "end"
                                       : "middle") +
             "\">" + Html(points[i].label) + "</text>";
  }
  svg += "</svg>";
  return svg;
}

}  // namespace quorix
