/*
 * Turns the rows of a query form into the tail of an SQL statement: the conditions joined by
 * "and", then an optional "order by". Each row is first checked for being blank or unfinished,
 * then shaped by its type, with typed conditions passing through one ConditionReader that knows
 * the form's columns. The sort entries are texts that SortEntry writes and ReadSortEntry parses,
 * so the two must keep the same format.
 */
#include "components/qbe/asignar_sql.h"

#include "components/qbe/base_statement.h"
#include "components/qbe/condition_reader.h"
#include "components/qbe/date_condition.h"
#include "components/qbe/qbe_date_format.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Expects upper-case text and matches inside longer words too, so "UPDATED" counts as "UPDATE".
bool ContainsStatementWord(const std::string& upper) {
  static const char* const kWords[] = {"SELECT", "INSERT", "DELETE", "UPDATE",
                                       "CREATE", "ALTER",  "MODIFY", "DROP"};
  for (const char* w : kWords)
    if (upper.find(w) != std::string::npos) return true;
  return false;
}

bool StartsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// "in" followed by a blank or "(", "=" or "<>" at the start (after blanks, any case).
bool StartsWithInOrEquals(const std::string& c) {
  const std::string t = UpperCase(TrimLeft(c));
  if (t.rfind("=", 0) == 0 || t.rfind("<>", 0) == 0) return true;
  // The character after "IN" must end the word, so a plain value such as "INES" is not taken for a
  // list; the size test comes first to keep t[2] in range.
  return t.rfind("IN", 0) == 0 && (t.size() == 2 || t[2] == ' ' || t[2] == '(' || t[2] == '\t');
}

// "expr(...)" in any case, blanks allowed before the parenthesis; the text inside it.
bool FreeExpression(const std::string& trimmed, std::string& inner) {
  if (trimmed.size() < 6 || !SameText(trimmed.substr(0, 4), "EXPR") || trimmed.back() != ')')
    return false;
  size_t open = 4;
  while (open < trimmed.size() && (trimmed[open] == ' ' || trimmed[open] == '\t')) ++open;
  if (open >= trimmed.size() || trimmed[open] != '(') return false;
  // For "expr(a=1)" the size is 9 and open is 4, so 9 - 4 - 2 = 3 characters are taken from
  // position 5: "a=1".
  inner = trimmed.substr(open + 1, trimmed.size() - open - 2);
  return true;
}

}  // namespace

// A field still showing the bare date format counts as empty, like one holding only blanks.
bool IsEmptyCondition(const TArCampos& row, const std::string& dateFormat) {
  const std::string t = Trim(row.lStValoCampo);
  return t.empty() || SameText(t, dateFormat);
}

std::string SortEntry(const std::string& column, bool descending) {
  return column + (descending ? " - DESC" : " - ASC");
}

bool ReadSortEntry(const std::string& entry, std::string& column, bool& descending) {
  // Searching from the end keeps a " - " inside the column part intact. The outputs are meaningful
  // only when the result is true.
  const size_t dash = entry.rfind(" - ");
  if (dash == std::string::npos) return false;
  const std::string direction = UpperCase(Trim(entry.substr(dash + 3)));
  if (direction != "ASC" && direction != "DESC") return false;
  column = Trim(entry.substr(0, dash));
  descending = direction == "DESC";
  return !column.empty();
}

std::string AsignarSQL(const std::vector<TArCampos>& rows, const std::vector<std::string>& sortList,
                       const QbeSqlOptions& options) {
  std::vector<std::string> prefixes;
  // Drops the prefix's last character, so "E." is given to the reader as "E".
  if (options.tablePrefix.size() > 1)
    prefixes.push_back(options.tablePrefix.substr(0, options.tablePrefix.size() - 1));
  const ConditionReader reader(QbeColumns(rows), prefixes);
  std::string text;
  bool first = true;
  for (const TArCampos& row : rows) {
    std::string c = row.lStValoCampo;
    const std::string upper = UpperCase(c);
    const bool expr = upper.find("EXPR") != std::string::npos;
    // Clearing the text makes the blank test below leave the row out without an error.
    if (expr && ContainsStatementWord(upper)) c.clear();
    const std::string trimmed = Trim(c);
    const std::string& type = row.lStTipoCampo;
    if (trimmed.empty() || SameText(trimmed, options.dateFormat)) continue;
    if (type == "D" && (HasUnfilledMaskPart(c) || IsDateMask(c))) continue;
    if (type == "S" && c.find("''") != std::string::npos && !expr) continue;

    const std::string& field = row.lStDescCampo;
    const std::string f = row.lStNombCampo.find('.') != std::string::npos
                              ? row.lStNombCampo
                              : options.tablePrefix + row.lStNombCampo;
    std::string condition;
    std::string inner;
    if (FreeExpression(trimmed, inner)) {
      reader.Read(inner, ConditionShape::Whole, field);
      condition = "(" + inner + ")";
    } else if (type == "D") {
      const std::string rest = DateConditionAfterColumn(reader, trimmed, options.dateFormat, field);
      // A value starting with a digit gives a bare comparison; anything else may hold several
      // terms, so parentheses keep an "or" from mixing with the other rows.
      condition = StartsWithDigit(trimmed) ? f + " " + rest : "(" + f + " " + rest + ")";
    } else if (type == "I") {
      if (!StartsWithDigit(trimmed)) {
        reader.Read(trimmed, ConditionShape::AfterColumn, field);
        condition = "(" + f + " " + trimmed + ")";
      } else if (IsConditionNumber(trimmed)) {
        condition = f + " = " + trimmed;
      } else {  // a number and more: "5 or COD_EMPL = 7"
        // The reader gets the "=" as well, because it must see exactly what will follow the column
        // name.
        reader.Read("= " + trimmed, ConditionShape::AfterColumn, field);
        condition = "(" + f + " = " + trimmed + ")";
      }
    } else if (type == "S") {
      // Tested before the pattern case, so "is null" becomes "(UPPER(F) is null)" and not a search
      // for that text.
      if (FindSqlWord(c, "NULL") != std::string::npos) {
        reader.Read(c, ConditionShape::AfterColumn, field);
        condition = "(UPPER(" + f + ") " + c + ")";
      } else if (StartsWithInOrEquals(c)) {
        reader.Read(c, ConditionShape::AfterColumn, field);
        condition = "(" + f + " " + c + ")";
      } else {
        // Upper-casing both sides makes the match ignore case, unlike the list and "=" forms
        // above.
        condition = "UPPER(" + f + ") like UPPER(" + QuotedLiteral(c, field) + ")";
      }
    } else {  // "M"
      if (FindSqlWord(c, "NULL") != std::string::npos) {
        reader.Read(c, ConditionShape::AfterColumn, field);
        condition = "(" + f + " " + c + ")";
      } else if (upper.rfind("IN ", 0) == 0) {
        continue;
      } else {
        condition = f + " like " + QuotedLiteral(c, field);
      }
    }
    // The flag changes only once a condition is written, so skipped rows do not use up the
    // "where". With opensWhere off, even the first condition starts with "and", which needs a
    // where clause already in the caller's statement.
    text += first ? (options.opensWhere ? " where  " : " and ") : " and ";
    text += condition;
    first = false;
  }

  std::string order;
  for (const std::string& entry : sortList) {
    std::string column;
    bool descending = false;
    if (!ReadSortEntry(entry, column, descending) || !reader.AllowsColumn(column))
      throw ConditionError("ORDER", entry, "orden no válido");
    order += order.empty() ? " order by " : ",";
    // A column with a dot keeps its own qualifier. With prefix "E.", the entries "NOMBRE - DESC"
    // and "T.CODIGO - ASC" give " order by E.NOMBRE DESC,T.CODIGO ASC".
    order += (column.find('.') != std::string::npos ? column : options.tablePrefix + column) +
             (descending ? " DESC" : " ASC");
  }
  return text + order;
}

}  // namespace quorix
