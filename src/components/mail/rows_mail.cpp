/*
 * Renders a data packet twice for one mail: complete as CSV and shortened as a text table.
 * RowsMail joins the two, with CsvValue and Cell doing the work for single values. Rows may hold
 * fewer values than there are fields; the CSV line then ends early, while the table shows blanks.
 */
#include "components/mail/rows_mail.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/variant.h"

namespace quorix {

namespace {

bool IsText(FieldType type) { return type == FieldType::String || type == FieldType::Memo; }

std::string CsvValue(const Variant& v, FieldType type) {
  std::string text = VarToStr(v);
  // Only text types get the apostrophe, so a numeric -5 stays a number. It is added before the
  // quoting test, so =A1,"x" ends as "'=A1,""x""".
  if (IsText(type) && !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos)
    text = "'" + text;
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// One line of the table: line breaks and tabs become blanks, long values are cut.
std::string Cell(const std::string& value, size_t width) {
  std::string v = value;
  for (char& c : v)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  // Widths count characters, not bytes, so accents keep the columns aligned. The width must be at
  // least 1, which RowsTable ensures; at 30, a longer value keeps 29 characters plus the ellipsis.
  if (CharCount(v) > width) v = CharLeft(v, width - 1) + "…";
  return v + std::string(width - CharCount(v), ' ');
}

}  // namespace

std::string RowsCsv(const DataPacket& rows) {
  std::string out = "\xEF\xBB\xBF";
  // Field names pass through as text, so they are quoted and prefixed like values.
  for (size_t c = 0; c < rows.fields.size(); ++c)
    out += (c ? "," : "") + CsvValue(Variant(rows.fields[c].name), FieldType::String);
  out += "\r\n";
  for (const auto& row : rows.rows) {
    for (size_t c = 0; c < rows.fields.size() && c < row.size(); ++c)
      out += (c ? "," : "") + CsvValue(row[c], rows.fields[c].type);
    out += "\r\n";
  }
  return out;
}

std::string RowsTable(const DataPacket& rows, int maxRows) {
  // A negative maxRows counts as 0 and would otherwise turn into a huge unsigned number.
  const size_t shown = std::min(rows.rows.size(), static_cast<size_t>(std::max(maxRows, 0)));
  std::vector<size_t> widths;
  for (const FieldDef& f : rows.fields) widths.push_back(CharCount(f.name));
  // Only the rows shown are measured, so a long value further down does not widen a column.
  for (size_t r = 0; r < shown; ++r)
    for (size_t c = 0; c < widths.size() && c < rows.rows[r].size(); ++c)
      widths[c] = std::max(widths[c], CharCount(VarToStr(rows.rows[r][c])));
  for (size_t& w : widths) w = std::min<size_t>(std::max<size_t>(w, 1), 30);
  auto line = [&](auto value) {
    std::string out;
    for (size_t c = 0; c < widths.size(); ++c) out += (c ? " | " : "") + Cell(value(c), widths[c]);
    return TrimRight(out) + "\r\n";
  };
  std::string out = line([&](size_t c) { return rows.fields[c].name; });
  std::string rule;
  // "-+-" is as wide as " | ", which puts each "+" under a bar.
  for (size_t c = 0; c < widths.size(); ++c) rule += (c ? "-+-" : "") + std::string(widths[c], '-');
  out += rule + "\r\n";
  for (size_t r = 0; r < shown; ++r)
    out += line([&](size_t c) {
      return c < rows.rows[r].size() ? VarToStr(rows.rows[r][c]) : std::string();
    });
  // With 25 rows and maxRows 20 the line reads "... (25 registros en total)".
  if (rows.rows.size() > shown)
    out += "... (" + std::to_string(rows.rows.size()) + " registros en total)\r\n";
  return out;
}

MailMessage RowsMail(const DataPacket& rows, const MailAddress& from,
                     const std::vector<MailAddress>& to, const std::string& subject,
                     const std::string& text, const std::string& fileName) {
  MailMessage m;
  m.from = from;
  m.to = to;
  m.subject = subject;
  m.body = text + "\r\n\r\n" + RowsTable(rows, 20);
  // The attachment carries all the rows, including those beyond the 20 in the body.
  m.attachments.push_back({fileName, RowsCsv(rows)});
  return m;
}

}  // namespace quorix
