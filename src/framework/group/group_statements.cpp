/*
 * Derives the pieces of a group delete or update from the main SELECT. FindSqlWord locates FROM,
 * WHERE and ORDER, Between cuts the text at those places, and the alias prefix is then taken out
 * of the condition. GenerarSqlBorrado turns the pieces into statement lines, while
 * ReadUpdateTarget returns them separately. This is a search for words, not a parser.
 */
#include "framework/group/group_statements.h"

#include "components/qbe/base_statement.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Bytes from 0x80 up count as part of a name, so a UTF-8 letter before an alias keeps the two
// together as one name.
bool IsNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// The part of `s` from `from` to `to` (npos: the end), trimmed.
std::string Between(const std::string& s, size_t from, size_t to) {
  return Trim(s.substr(from, to == std::string::npos ? std::string::npos : to - from));
}

// The end of the FROM part: its WHERE, else its ORDER BY, else the end.
size_t FromPartEnd(const std::string& s, size_t from) {
  // When neither word follows, the result is npos, which Between reads as "to the end".
  size_t end = FindSqlWord(s, "WHERE", from);
  if (end == std::string::npos) end = FindSqlWord(s, "ORDER", from);
  return end;
}

// The WHERE clause of `s` up to its ORDER BY; empty without a WHERE.
std::string Condition(const std::string& s) {
  // The cut starts at the word itself, so the result still begins with "WHERE" and can be appended
  // as it is.
  const size_t where = FindSqlWord(s, "WHERE");
  if (where == std::string::npos) return {};
  return Between(s, where, FindSqlWord(s, "ORDER", where));
}

std::string RemovedAlias(const std::string& condition, const std::string& alias) {
  // An empty alias would make the prefix a lone ".", and "A > .5" would turn into "A > 5". In a
  // condition with a subquery the prefix may be what tells two columns apart, so it stays.
  if (alias.empty() || FindSqlWord(condition, "SELECT") != std::string::npos) return condition;
  return WithoutAliasPrefix(condition, alias);
}

}  // namespace

std::string UpperOutsideQuotes(const std::string& text) {
  std::string out = text;
  bool quoted = false;
  for (char& c : out) {
    // A doubled quote flips the flag twice, so 'O''Neil' stays one literal. Only a to z are
    // changed; accented letters keep their case.
    if (c == '\'') quoted = !quoted;
    if (!quoted && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string WithoutAliasPrefix(const std::string& text, const std::string& alias) {
  const std::string prefix = alias + ".";
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\'') quoted = !quoted;
    // The character before must not belong to a name: with alias V, "V.A = MV.B" becomes "A =
    // MV.B".
    if (!quoted && (i == 0 || !IsNameChar(text[i - 1])) &&
        SameText(text.substr(i, prefix.size()), prefix)) {
      i += prefix.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

bool ReadsSingleTable(const std::string& statement) {
  if (FindSqlWord(statement, "JOIN") != std::string::npos) return false;
  const size_t from = FindSqlWord(statement, "FROM");
  if (from == std::string::npos) return false;
  // The 4 skips the word FROM. Commas in the select list or the ORDER BY lie outside this part and
  // do not count.
  return Between(statement, from + 4, FromPartEnd(statement, from + 4)).find(',') ==
         std::string::npos;
}

void GenerarSqlBorrado(const std::string& statement, TStringList& pStSql) {
  pStSql.Add(" DELETE ");
  if (!ReadsSingleTable(statement)) throw Error(kSingleTableMessage);
  const size_t from = FindSqlWord(statement, "FROM");
  const std::string tables = UpperCase(Between(statement, from + 4, FromPartEnd(statement, from)));
  // "IG_VARIA V" splits into table IG_VARIA and alias V; without a blank the whole part is the
  // table and the alias is empty.
  const size_t blank = tables.find_first_of(" \t\r\n");
  const std::string table = tables.substr(0, blank);
  const std::string alias = blank == std::string::npos ? std::string() : Trim(tables.substr(blank));
  // If the main statement has no WHERE, the condition is empty and the delete covers the whole
  // table.
  pStSql.Add(table + " " + RemovedAlias(Condition(statement), alias));
}

UpdateTarget ReadUpdateTarget(const std::string& statement) {
  TStringList lines;
  lines.SetText(statement);
  std::string joined;
  // The blank after each line keeps the last word of one line apart from the first of the next.
  for (const std::string& line : lines.Lines()) joined += UpperOutsideQuotes(Trim(line)) + " ";
  UpdateTarget out;
  const size_t from = FindSqlWord(joined, "FROM");
  // Without a FROM the three strings come back empty instead of an exception.
  if (from == std::string::npos) return out;
  const std::string part = Between(joined, from + 4, FromPartEnd(joined, from + 4));
  const size_t blank = part.find_first_of(" \t");
  out.table = part.substr(0, blank);
  if (blank != std::string::npos) out.alias = Trim(part.substr(blank));
  out.condition = RemovedAlias(Condition(joined), out.alias);
  return out;
}

}  // namespace quorix
