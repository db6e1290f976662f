#include "web/notify_mail.h"

#include "panel/logic/cell_look.h"
#include "web/html.h"

namespace quorix {

namespace {

const char* const kColumns[12] = {"Tipo", "Codigo", "Variables", "MM",  "MS", "VA",
                                  "VA",   "Com",    "%",         "Est", "Cm", "Md"};
constexpr size_t kStatusField = 9;

// The mark and colour of a status, as the panel's table paints it.
struct StatusLook {
  const char* mark;
  const char* colour;
};
StatusLook LookOf(const std::string& status) {
  switch (CellLook::IndiceEstatus(status)) {
    case 0: return {"\u25CF", "#d32f2f"};
    case 1: return {"\u25CF", "#f9a825"};
    case 2: return {"\u25CF", "#2e7d32"};
    case 4: return {"\u25CB", "#757575"};
    default: return {"", "inherit"};
  }
}

std::string Cell(const std::string& value, bool status) {
  const std::string style = "padding:2px 6px;border:1px solid #ccc";
  if (!status) return "<td style=\"" + style + "\">" + Html(value) + "</td>";
  const StatusLook look = LookOf(value);
  return "<td style=\"" + style + "\"><span style=\"color:" + look.colour + "\">" + look.mark +
         "</span> " + Html(value) + "</td>";
}

std::string TextLine(const std::vector<std::string>& fields, const std::string& before) {
  std::string line;
  for (size_t c = 0; c < fields.size(); ++c) line += (c ? "\t" : "") + fields[c];
  if (!before.empty()) line += "\t(" + before + ")";
  return line + "\n";
}

MailContent Build(const std::string& subject, const std::string& intro,
                  const std::vector<MailRow>& rows, const std::string& link, bool alerts) {
  MailContent m;
  m.subject = subject;
  m.text = intro + "\n\n";
  std::string header;
  for (size_t c = 0; c < 12; ++c) header += std::string(c ? "\t" : "") + kColumns[c];
  m.text += header + (alerts ? "\tAntes" : "") + "\n";
  m.html = "<!DOCTYPE html>\n<html><body><p>" + Html(intro) +
           "</p><table style=\"border-collapse:collapse\"><thead><tr>";
  for (const char* column : kColumns)
    m.html += "<th style=\"padding:2px 6px;border:1px solid #ccc\">" + Html(column) + "</th>";
  if (alerts) m.html += "<th style=\"padding:2px 6px;border:1px solid #ccc\">Antes</th>";
  m.html += "</tr></thead><tbody>";
  for (const MailRow& row : rows) {
    m.text += TextLine(row.fields, row.before);
    m.html += "<tr>";
    for (size_t c = 0; c < row.fields.size(); ++c) m.html += Cell(row.fields[c], c == kStatusField);
    if (alerts) m.html += Cell(row.before, true);
    m.html += "</tr>";
  }
  m.html += "</tbody></table>";
  if (!link.empty()) {
    m.text += "\n" + link + "\n";
    m.html += "<p><a href=\"" + Html(link) + "\">" + Html(link) + "</a></p>";
  }
  m.html += "</body></html>\n";
  return m;
}

}  // namespace

const std::string& RowStatus(const std::vector<std::string>& fields) {
  static const std::string none;
  return fields.size() > kStatusField ? fields[kStatusField] : none;
}

std::string RowKey(const std::vector<std::string>& fields) {
  return fields.size() > 1 ? fields[0] + ":" + fields[1] : std::string();
}

MailContent SummaryMail(const std::string& companyName, const std::vector<MailRow>& rows,
                        const std::string& link) {
  return Build("Resumen de indicadores: " + companyName,
               "Indicadores de " + companyName + ", en línea.", rows, link, false);
}

MailContent AlertMail(const std::string& companyName, const std::vector<MailRow>& rows,
                      const std::string& link) {
  return Build("Alertas de indicadores: " + companyName,
               "Indicadores de " + companyName +
                   " que cambiaron de estado o están por debajo "
                   "del mínimo.",
               rows, link, true);
}

}  // namespace quorix
