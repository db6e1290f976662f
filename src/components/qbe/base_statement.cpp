/*
 * Picks a SQL statement apart by scanning its text for whole words, without parsing it.
 * AnalyseBaseStatement finds FROM, then the first WHERE after it, and cuts the text between them
 * into fromPart. The table flags, main table and alias are all read from that part, so it has to
 * be cut first. A statement without FROM comes back with only FSQLOrig filled.
 */
#include "components/qbe/base_statement.h"

#include "platform/text.h"

namespace quorix {

namespace {

// Bytes from 0x80 up count as word characters, so a keyword touching an accented UTF-8 letter is
// not taken for a whole word.
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// The items of a list separated by commas outside parentheses and quotes.
std::vector<std::string> TopLevelItems(const std::string& text) {
  std::vector<std::string> items;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote inside a literal flips the flag twice, which leaves the scan still inside
    // the literal.
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      items.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  items.push_back(Trim(current));
  return items;
}

bool EndsTableItem(const std::string& word) {
  static const char* const kWords[] = {"WHERE", "JOIN",  "INNER", "LEFT",   "RIGHT", "FULL",
                                       "CROSS", "ORDER", "GROUP", "HAVING", "ON",    "UNION"};
  const std::string up = UpperCase(word);
  for (const char* w : kWords)
    if (up == w) return true;
  return false;
}

}  // namespace

size_t FindSqlWord(const std::string& sql, const std::string& word, size_t from) {
  // The scan starts at 0 even when `from` is larger, because only the quotes before `from` tell
  // whether that offset lies inside a literal.
  bool quoted = false;
  for (size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] == '\'') quoted = !quoted;
    if (quoted || i < from) continue;
    if (i + word.size() <= sql.size() &&
        SameText(std::string_view(sql).substr(i, word.size()), word) &&
        (i == 0 || !IsWordChar(sql[i - 1])) &&
        (i + word.size() == sql.size() || !IsWordChar(sql[i + word.size()])))
      return i;
  }
  return std::string::npos;
}

BaseStatement AnalyseBaseStatement(const std::string& sql) {
  BaseStatement b;
  b.FSQLOrig = sql;
  const size_t from = FindSqlWord(sql, "FROM");
  if (from == std::string::npos) return b;
  const size_t where = FindSqlWord(sql, "WHERE", from);
  b.hasWhere = where != std::string::npos;
  if (b.hasWhere) b.whereClause = Trim(sql.substr(where + 5));
  b.fromPart = TrimRight(sql.substr(from, b.hasWhere ? where - from : std::string::npos));
  b.FBoBiEmple = FindSqlWord(b.fromPart, "BI_EMPLE") != std::string::npos;
  b.FBoNmContr = FindSqlWord(b.fromPart, "NM_CONTR") != std::string::npos;
  b.FExJoin = b.fromPart.find(',') != std::string::npos;

  const std::string list = b.fromPart.substr(4);
  const std::vector<std::string> words = Words(list.substr(0, list.find(',')));
  if (!words.empty()) b.mainTable = words[0];
  // In "NM_CONTR E" the alias is word 1, in "NM_CONTR AS E" word 2. In "NM_CONTR ORDER BY X" word
  // 1 is a keyword, so the table name itself serves as GStTabEmpr.
  size_t aliasAt = 1;
  if (words.size() > 2 && SameText(words[1], "AS")) aliasAt = 2;
  if (words.size() > aliasAt && !EndsTableItem(words[aliasAt])) {
    b.GStTabEmpr = words[aliasAt];
    b.FExAlias = true;
  } else {
    b.GStTabEmpr = b.mainTable;
  }

  if (b.FExJoin) {
    const size_t select = FindSqlWord(sql, "SELECT");
    const size_t start = select == std::string::npos || select > from ? 0 : select + 6;
    for (const std::string& item : TopLevelItems(sql.substr(start, from - start))) {
      if (FindSqlWord(item, "DISTINCT") != std::string::npos) continue;
      const std::vector<std::string> w = Words(item);
      // The last word is the name the column goes by: "E.NOM_EMPL AS NOMBRE" gives NOMBRE. An
      // empty item still adds an empty string.
      b.selectColumns.push_back(w.empty() ? std::string() : w.back());
    }
  }
  return b;
}

}  // namespace quorix
