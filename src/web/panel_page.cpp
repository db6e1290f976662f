/*
 * Builds the panel's HTML as one string, with no input but the page data and the texts of the
 * user's language. PanelPage puts together the head, the navigation, the detail of the selected
 * indicator or a hint, and the table; MessagePage shares only the head. Every link to the panel
 * goes through PanelAddress, so the company, the mode and the indicator are carried the same way
 * everywhere. Values are escaped where they are joined to the markup, not before, so callers pass
 * plain text.
 */
#include "web/panel_page.h"

#include <algorithm>

#include "panel/logic/cell_look.h"
#include "platform/text.h"
#include "web/html.h"

namespace quorix {

namespace {

// Leaves the html element open; the two page functions close it.
std::string Head(const WebTexts& texts) {
  return std::string("<!DOCTYPE html>\n<html lang=\"") + texts.lang +
         "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width, initial-scale=1\"><title>" +
         Html(texts.title) + "</title><link rel=\"stylesheet\" href=\"/qcardo/estilo.css\"></head>";
}

std::string Link(const std::string& href, const std::string& text, bool current) {
  return "<a href=\"" + Html(href) + "\"" +
         (current ? " class=\"current\" aria-current=\"page\"" : "") + ">" + Html(text) + "</a>";
}

std::string Detail(const IndicatorDetail& d, const WebTexts& texts) {
  std::string out =
      "<section class=\"detail\" id=\"detalle\"><h2>" + Html(d.code) + " " + Html(d.name) + "</h2>";
  // Kept in the order of the history, so an index that Signals returns is also an index into the
  // history.
  std::vector<double> values;
  for (const HistoryPoint& p : d.history) values.push_back(p.value);
  const std::optional<ProcessLimits> limits = NaturalLimits(values);
  if (d.history.empty()) {
    out += "<p>" + Html(texts.noHistory) + "</p>";
  } else {
    out += HistoryChartSvg(d.history, d.minimum, d.satisfactory, limits, texts);
  }
  out += "<dl class=\"facts\">";
  const auto fact = [&](const char* term, const std::string& value) {
    out += "<dt>" + Html(term) + "</dt><dd>" + Html(value) + "</dd>";
  };
  fact(texts.formula, d.formula);
  // Limits may be missing, and then both this fact and the whole signals section are left out.
  if (limits) {
    char buf[96];
    // Four significant digits, without trailing zeros: limits 1.23456 and 7.5 with mean 4 print as
    // 1.235 – 7.5, then the word for the mean and 4 in parentheses.
    std::snprintf(buf, sizeof buf, "%.4g \u2013 %.4g (%s %.4g)", limits->lower, limits->upper,
                  texts.mean, limits->mean);
    fact(texts.limits, buf);
  }
  out += "</dl>";
  if (!d.variables.empty()) {
    out += "<table class=\"variables\"><thead><tr><th>" + Html(texts.variable) + "</th><th>" +
           Html(texts.value) + "</th></tr></thead><tbody>";
    for (const auto& [code, value] : d.variables)
      out += "<tr><td>" + Html(code) + "</td><td>" + Html(value) + "</td></tr>";
    out += "</tbody></table>";
  }
  if (limits) {
    const std::vector<size_t> signals = Signals(values, *limits);
    out += "<h3>" + Html(texts.signals) + "</h3>";
    if (signals.empty()) {
      out += "<p class=\"no-signals\">" + Html(texts.noSignals) + "</p>";
    } else {
      out += "<ul class=\"signals\">";
      for (size_t i : signals) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4g", d.history[i].value);
        out += "<li>" + Html(d.history[i].label) + ": " + Html(buf) + "</li>";
      }
      out += "</ul>";
    }
  }
  return out + "</section>";
}

std::string Table(const PanelPageData& data, const WebTexts& texts) {
  std::string out = "<div class=\"scroll\"><table id=\"panel\"><thead><tr>";
  for (const char* column : texts.columns) out += "<th>" + Html(column) + "</th>";
  out += "</tr></thead><tbody>";
  for (size_t r = 0; r < data.grid.filas.size(); ++r) {
    const FilaGrilla& fila = data.grid.filas[r];
    const std::vector<std::string> fields = PanelFields(fila);
    const bool indicator = fields[0] == "I";
    // The row type is tested as well as the code, so a variable that shares the selected
    // indicator's code is not highlighted.
    const bool selected = data.detail && indicator && fields[1] == data.detail->code;
    out += std::string("<tr class=\"") + (indicator ? "indicator" : "variable") +
           (selected ? " selected" : "") + "\">";
    for (size_t c = 0; c < fields.size(); ++c) {
      // Fields 0 to 2 are grid column 0; field c > 2 is grid column c - 2.
      const int column = c < 3 ? 0 : static_cast<int>(c) - 2;
      std::string cls = "c" + std::to_string(c);
      // The class number counts fields while the tests count grid columns: field 7 is column 5 and
      // gets "c7 com com-" with its index. The stylesheet can thus address both the position and
      // the meaning.
      if (column == 5) cls += " com com-" + std::to_string(CellLook::IndiceComparacion(fila[5]));
      if (column == 7) cls += " est est-" + std::to_string(CellLook::IndiceEstatus(fila[7]));
      if (column == 4) {
        switch (CellLook::DeCelda(4, fila).relleno) {
          case CellLook::Relleno::kVerde: cls += " fill-green"; break;
          case CellLook::Relleno::kRojo: cls += " fill-red"; break;
          case CellLook::Relleno::kAmbar: cls += " fill-amber"; break;
          case CellLook::Relleno::kNinguno: break;
        }
      }
      out += "<td class=\"" + cls + "\">";
      // Field 2 is the name, and only an indicator's name is a link, since a variable has no
      // detail to open.
      if (c == 2 && indicator) {
        out += "<a href=\"" + Html(PanelAddress(data.company, data.online, fields[1])) + "\">" +
               Html(fields[c]) + "</a>";
      } else {
        out += Html(fields[c]);
      }
      out += "</td>";
    }
    out += "</tr>";
  }
  return out + "</tbody></table></div>";
}

}  // namespace

// History and "no indicator" are expressed by leaving their parameter out: company 1, online,
// IND_ROTACION gives /qcardo/indicadores?empresa=1&modo=linea&indicador=IND_ROTACION. The result
// is encoded as an address but not for HTML, so markup must still pass it through Html.
std::string PanelAddress(int company, bool online, const std::string& indicator) {
  std::string out = "/qcardo/indicadores?empresa=" + std::to_string(company);
  if (online) out += "&modo=linea";
  if (!indicator.empty()) out += "&indicador=" + UrlValue(indicator);
  return out;
}

std::string PanelPage(const PanelPageData& data, const WebTexts& texts) {
  // The mode links keep the selected indicator; the company links drop it, because a code chosen
  // in one company need not exist in another.
  const std::string indicator = data.detail ? data.detail->code : std::string();
  std::string out = Head(texts) + "<body><header><h1>" + Html(texts.title) + "</h1>";
  out += "<nav class=\"companies\" aria-label=\"" + Html(texts.company) + "\">";
  for (const auto& [code, name] : data.companies)
    out += Link(PanelAddress(code, data.online, ""), name, code == data.company);
  out += "</nav><nav class=\"mode\">";
  out += Link(PanelAddress(data.company, false, indicator), texts.history, !data.online);
  out += Link(PanelAddress(data.company, true, indicator), texts.online, data.online);
  out += "</nav></header><main>";
  if (data.detail) {
    out += Detail(*data.detail, texts);
  } else {
    out += "<p class=\"hint\">" + Html(texts.chooseIndicator) + "</p>";
  }
  out += Table(data, texts);
  return out + "</main></body></html>\n";
}

std::string MessagePage(const std::string& message, const WebTexts& texts) {
  return Head(texts) + "<body><main><p class=\"message\">" + Html(message) +
         "</p></main></body></html>\n";
}

}  // namespace quorix
