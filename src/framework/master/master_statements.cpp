/*
 * Takes apart and builds the pieces of SQL text used for the positioned first load. LaunchPairs
 * parses the host's condition into columns and values, and LaunchConditions turns them back into
 * conditions whose values travel as parameters. Column names do enter the statement as text, so
 * parsing accepts plain identifiers only and throws otherwise.
 */
#include "framework/master/master_statements.h"

#include <cctype>

#include "platform/error.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Every occurrence of `word` in `s` removed, ignoring case.
std::string RemoveAll(std::string s, std::string_view word) {
  // The search resumes where the word was cut out, so an occurrence directly after it is found
  // too.
  for (size_t at = FindText(s, word); at != std::string::npos; at = FindText(s, word, at))
    s.erase(at, word.size());
  return s;
}

std::string Unquote(std::string s) {
  // One quote of the pair is erased and the search moves past the kept one, so four quotes in a
  // row become two.
  for (size_t at = s.find("''"); at != std::string::npos; at = s.find("''", at + 1)) s.erase(at, 1);
  return s;
}

// Also catches operators other than "=": in "NUM>=5" the left side is "NUM>", which is refused.
bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The pieces of a condition between the words AND that stand outside single quotes.
std::vector<std::string> SplitAtAnd(const std::string& text) {
  std::vector<std::string> pieces;
  bool quoted = false;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A doubled quote flips the state twice, so the text after it still counts as quoted.
    if (text[i] == '\'') quoted = !quoted;
    if (quoted || i + 3 > text.size() || !SameText(text.substr(i, 3), "AND")) continue;
    // AND must stand as a word of its own: "BRAND" and "AND_X" are not split.
    if ((i > 0 && IsWordChar(text[i - 1])) || (i + 3 < text.size() && IsWordChar(text[i + 3])))
      continue;
    pieces.push_back(text.substr(from, i - from));
    from = i + 3;
    // Together with the loop's own step this passes the three letters of AND.
    i += 2;
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

}  // namespace

std::string MainTableAlias(const std::string& statement, const std::string& table) {
  // The search runs on an upper-case copy, so the alias comes back in upper case whatever the
  // statement used.
  const std::string upper = UpperCase(statement);
  const std::string name = UpperCase(Trim(table));
  const size_t from = upper.find("FROM");
  if (from == std::string::npos || name.empty()) return {};
  const size_t where = upper.find("WHERE", from + 4);
  const std::string clause = Trim(
      upper.substr(from + 4, where == std::string::npos ? std::string::npos : where - from - 4));
  size_t start = 0;
  while (start <= clause.size()) {
    size_t comma = clause.find(',', start);
    if (comma == std::string::npos) comma = clause.size();
    const std::string item = Trim(clause.substr(start, comma - start));
    const size_t blank = item.find(' ');
    // An item without a blank has no alias. From "GN_EMPRE E, GN_PROGR P" the table GN_PROGR gives
    // "P".
    if (item.find(name) != std::string::npos && blank != std::string::npos)
      return Trim(item.substr(blank));
    start = comma + 1;
  }
  return {};
}

std::string CompanyCondition(bool hasWhere, const std::string& alias, int company) {
  return std::string(hasWhere ? " AND " : " WHERE ") + (alias.empty() ? "" : alias + ".") +
         "COD_EMPR = " + std::to_string(company);
}

// The text " AND UPPER(NOM) = UPPER('A''B')" gives one pair: column NOM, upper set, quoted, value
// A'B. A blank condition gives no pairs.
std::vector<LaunchPair> LaunchPairs(const std::string& condition) {
  std::vector<LaunchPair> pairs;
  if (Trim(condition).empty()) return pairs;
  std::vector<std::string> pieces = SplitAtAnd(condition);
  // The text starts with "AND": what stands before the first one is no pair.
  if (!Trim(pieces.front()).empty())
    throw Error("Condición de lanzamiento inválida: " + Trim(pieces.front()));
  pieces.erase(pieces.begin());
  for (const std::string& raw : pieces) {
    const std::string piece = Trim(raw);
    const size_t eq = piece.find('=');
    if (eq == std::string::npos) throw Error("Condición de lanzamiento inválida: " + piece);
    LaunchPair pair;
    const std::string left = piece.substr(0, eq);
    pair.upper = FindText(left, "UPPER") != std::string::npos;
    pair.column = UpperCase(Trim(RemoveAll(RemoveAll(RemoveAll(left, "UPPER"), "("), ")")));
    // A quoted value is the text between its quotes as it stands; an unquoted one loses the
    // UPPER( ) around it.
    const std::string right = piece.substr(eq + 1);
    // First and last quote delimit the value, so doubled quotes inside stay part of it; a single
    // lone quote does not count as quoting.
    const size_t open = right.find('\''), close = right.rfind('\'');
    pair.quoted = open != std::string::npos && close > open;
    // Inside the quotes a doubled quote stands for one.
    pair.value = pair.quoted ? Unquote(right.substr(open + 1, close - open - 1))
                             : Trim(RemoveAll(RemoveAll(RemoveAll(right, "UPPER"), "("), ")"));
    if (!IsIdentifier(pair.column)) throw Error("Condición de lanzamiento inválida: " + piece);
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// Shared by the builder of the conditions and the code that binds them, so that the names agree.
std::string LaunchParam(size_t n) { return "P_LAUNCH_" + std::to_string(n); }

std::string LaunchConditions(const std::vector<LaunchPair>& pairs, const std::string& alias,
                             std::vector<Variant>& values) {
  std::string out;
  const std::string prefix = alias.empty() ? std::string() : alias + ".";
  // The result replaces what the caller had: one value per pair, in the order of the parameter
  // numbers.
  values.clear();
  for (size_t i = 0; i < pairs.size(); ++i) {
    const std::string param = ":" + LaunchParam(i + 1);
    if (pairs[i].upper)
      out += " AND UPPER(" + prefix + pairs[i].column + ") = UPPER(" + param + ")";
    else
      out += " AND " + prefix + pairs[i].column + " = " + param;
    long double number = 0;
    // Only a bare value is bound as a number: 5 becomes 5.0, while '5' and UPPER(5) stay text.
    if (!pairs[i].quoted && !pairs[i].upper && TryStrToFloat(pairs[i].value, number))
      values.emplace_back(static_cast<double>(number));
    else
      values.emplace_back(pairs[i].value);
  }
  return out;
}

}  // namespace quorix
