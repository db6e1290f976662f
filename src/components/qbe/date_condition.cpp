#include "components/qbe/date_condition.h"

#include <algorithm>

#include "components/qbe/qbe_date_format.h"
#include "platform/text.h"

namespace quorix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDateSeparator(char c) { return c == '/' || c == '-'; }

// The end of the text literal that opens at `from`, or npos when it is not closed.
size_t LiteralEnd(std::string_view text, size_t from) {
  for (size_t i = from + 1; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    if (i + 1 < text.size() && text[i + 1] == '\'') {
      ++i;
      continue;
    }
    return i + 1;
  }
  return std::string_view::npos;
}

std::string Refusal(std::string_view format) {
  return "fecha no válida, se escribe " + std::string(format);
}

std::string StoredLiteral(TDateTime date) { return "'" + StoredDateText(date) + "'"; }

// The date of `written` as the server compares it. Throws ConditionError naming `field`.
std::string DateLiteral(std::string_view written, std::string_view format, std::string_view field) {
  TDateTime date;
  if (!ReadConditionDate(written, format, date))
    throw ConditionError(std::string(field), std::string(written), Refusal(format));
  return StoredLiteral(date);
}

// `text` with every bare date between quotes in the server's form; literals are left as they
// are (an unclosed one is the reader's to refuse).
std::string QuoteBareDates(std::string_view text, std::string_view format, std::string_view field) {
  const bool separated = std::any_of(format.begin(), format.end(), IsDateSeparator);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\'') {
      const size_t end = std::min(LiteralEnd(text, i), text.size());
      out.append(text.substr(i, end - i));
      i = end;
    } else if (IsWordChar(c) && !IsDigit(c)) {  // a name, with the digits it holds
      size_t j = i;
      while (j < text.size() && (IsWordChar(text[j]) || text[j] == '.')) ++j;
      out.append(text.substr(i, j - i));
      i = j;
    } else if (IsDigit(c)) {
      size_t j = i;
      while (j < text.size() && (IsWordChar(text[j]) || IsDateSeparator(text[j]))) ++j;
      const std::string_view run = text.substr(i, j - i);
      const bool date =
          std::any_of(run.begin(), run.end(), IsDateSeparator) ||
          (!separated && run.size() == 8 && std::all_of(run.begin(), run.end(), IsDigit));
      out += date ? DateLiteral(run, format, field) : std::string(run);
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

bool ReadConditionDate(std::string_view text, std::string_view format, TDateTime& out) {
  const std::string t = Trim(text);
  if (ParseQbeDate(t, format, out) || ParseQbeDate(t, "yyyy-mm-dd", out)) return true;
  // "yyyy-mm-dd hh:mm:ss", as the server writes a date with its time of day.
  TDateTime day;
  if (t.size() != 19 || t[10] != ' ' || !ParseQbeDate(t.substr(0, 10), "yyyy-mm-dd", day))
    return false;
  int parts[3];
  for (int k = 0; k < 3; ++k) {
    const size_t at = 11 + 3 * static_cast<size_t>(k);
    if (!IsDigit(t[at]) || !IsDigit(t[at + 1]) || (k < 2 && t[at + 2] != ':')) return false;
    parts[k] = (t[at] - '0') * 10 + (t[at + 1] - '0');
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  out = day + (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
  return true;
}

std::string DateConditionAfterColumn(const ConditionReader& reader, std::string_view text,
                                     std::string_view format, std::string_view field) {
  const std::string trimmed = Trim(text);
  if (!trimmed.empty() && IsDigit(trimmed[0]))  // the date alone: the column equals it
    return "= " + DateLiteral(trimmed, format, field);
  const std::string quoted = QuoteBareDates(trimmed, format, field);
  const std::vector<ConditionToken> tokens =
      reader.Read(quoted, ConditionShape::AfterColumn, field);
  // Every text literal is a date, written again in the server's form.
  std::string out;
  size_t copied = 0;
  for (const ConditionToken& t : tokens) {
    if (t.kind != ConditionTokenKind::Text) continue;
    std::string value = t.text.substr(1, t.text.size() - 2);
    for (size_t q = value.find("''"); q != std::string::npos; q = value.find("''", q + 1))
      value.erase(q, 1);
    out += quoted.substr(copied, t.offset - copied) + DateLiteral(value, format, field);
    copied = t.offset + t.text.size();
  }
  return out + quoted.substr(copied);
}

}  // namespace quorix
