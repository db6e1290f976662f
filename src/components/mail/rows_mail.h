#pragma once
// The rows of a maintenance window by mail: the rows as a CSV attachment (RFC 4180, UTF-8) and
// as a short text table in the body.

#include <string>

#include "components/mail/mail_message.h"
#include "data/data_packet.h"

namespace quorix {

// A header line of field names and one line per row, separated by commas, with "\r\n" line
// ends; a value with a comma, a quote or a line break is quoted (quotes doubled). A text value
// that a spreadsheet would read as a formula (starting with "=", "+", "-", "@", a tab or a
// carriage return) gets a leading apostrophe. Starts with the UTF-8 byte order mark, so
// spreadsheets read accents right.
std::string RowsCsv(const DataPacket& rows);

// The first `maxRows` rows as a table of aligned columns (each at most 30 characters wide),
// followed by "... (N registros en total)" when there are more.
std::string RowsTable(const DataPacket& rows, int maxRows);

// The message: the person's text, a blank line, the table, and the CSV attached as `fileName`.
MailMessage RowsMail(const DataPacket& rows, const MailAddress& from,
                     const std::vector<MailAddress>& to, const std::string& subject,
                     const std::string& text, const std::string& fileName);

}  // namespace quorix
