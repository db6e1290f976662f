#pragma once
// The mails of the panel's subscriptions: the summary of the rows (an HTML table with the
// panel's columns, its status colours and marks, and the same rows as plain text) and the
// alerts of the rows whose status changed. Every value in the HTML is escaped and the styles are
// inline, since a mail reader loads no style sheet.

#include <string>
#include <vector>

namespace quorix {

// A row as `qz panel` prints it (PanelFields), with the status it had in the last alert ("" when
// none, or for the summary).
struct MailRow {
  std::vector<std::string> fields;
  std::string before;
};

struct MailContent {
  std::string subject;
  std::string text;
  std::string html;
};

// The status of a row's fields ("R", "A", "V", "Z" ...).
const std::string& RowStatus(const std::vector<std::string>& fields);
// The key a row is remembered by between alerts: its type and code ("I:IND_NOMINA").
std::string RowKey(const std::vector<std::string>& fields);

// `link` is the address of the panel's web page ("" for none).
MailContent SummaryMail(const std::string& companyName, const std::vector<MailRow>& rows,
                        const std::string& link);
MailContent AlertMail(const std::string& companyName, const std::vector<MailRow>& rows,
                      const std::string& link);

}  // namespace quorix
