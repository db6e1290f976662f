#include "server/statement_policy.h"

#include <cctype>

#include "platform/error.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Token {
  std::string word;  // upper case; empty for punctuation
  size_t pos;
};

}  // namespace

ClientStatement ParseClientStatement(const std::string& text) {
  ClientStatement st;
  std::string& out = st.sql;
  out.reserve(text.size());
  std::vector<Token> words;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      // A literal or quoted identifier; a doubled quote stays inside. E'...' strings escape
      // with backslashes.
      const bool escapes = c == '\'' && i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e') &&
                           (i < 2 || !IsWordChar(text[i - 2]));
      size_t j = i + 1;
      for (; j < n; ++j) {
        if (escapes && text[j] == '\\') {
          ++j;
          continue;
        }
        if (text[j] == c) {
          if (j + 1 < n && text[j + 1] == c) {
            ++j;
            continue;
          }
          break;
        }
      }
      if (j >= n) throw Error("La sentencia tiene un texto sin cerrar", text);
      out.append(text, i, j + 1 - i);
      i = j + 1;
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      while (i < n && text[i] != '\n') ++i;
      out += ' ';
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) throw Error("La sentencia tiene un comentario sin cerrar", text);
      i = end + 2;
      out += ' ';
    } else if (c == ':' && i + 1 < n && text[i + 1] == ':') {
      out += "::";  // a type cast
      i += 2;
    } else if (c == ':' && i + 1 < n && (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '_')) {
      size_t j = i + 1;
      while (j < n && IsWordChar(text[j])) ++j;
      st.params.push_back(sqltext::Upper(text.substr(i + 1, j - i - 1)));
      out += '?';
      i = j;
    } else if (c == '?') {
      throw Error("Los parámetros de una sentencia se escriben como :NOMBRE", text);
    } else if (c == ';') {
      for (size_t j = i + 1; j < n; ++j) {
        if (std::isspace(static_cast<unsigned char>(text[j])) || text[j] == ';') continue;
        if (text[j] == '-' && j + 1 < n && text[j + 1] == '-') {
          while (j < n && text[j] != '\n') ++j;
          continue;
        }
        throw Error("Solo se permite una sentencia por petición", text);
      }
      break;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < n && IsWordChar(text[j])) ++j;
      words.push_back({sqltext::Upper(text.substr(i, j - i)), out.size()});
      out.append(text, i, j - i);
      i = j;
    } else {
      if (c == ',' || c == '(' || c == ')' || c == '.') words.push_back({std::string(1, c), out.size()});
      out += c;
      ++i;
    }
  }
  if (words.empty()) throw Error("La sentencia está vacía", text);

  size_t first = 0;
  while (first < words.size() && words[first].word == "(") ++first;
  const std::string lead = first < words.size() ? words[first].word : "";
  if (lead == "SELECT" || lead == "WITH" || lead == "VALUES") {
    st.kind = StatementKind::Select;
  } else if (lead == "INSERT") {
    st.kind = StatementKind::Insert;
  } else if (lead == "UPDATE") {
    st.kind = StatementKind::Update;
  } else if (lead == "DELETE") {
    st.kind = StatementKind::Delete;
    // The suite writes "DELETE table WHERE ..."; both engines want "DELETE FROM table".
    if (first + 1 < words.size() && words[first + 1].word != "FROM") {
      out.insert(words[first].pos + 6, " FROM");
      st.tables.push_back(words[first + 1].word);
    }
  }

  // Table names: the word after FROM, JOIN, INTO and UPDATE, and after each comma of a FROM list.
  bool inFromList = false;
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string& w = words[k].word;
    auto takeNext = [&](size_t at) {
      size_t m = at + 1;
      if (m < words.size() && words[m].word != "(" && words[m].word != "SELECT") {
        std::string name = words[m].word;
        if (m + 2 < words.size() && words[m + 1].word == ".") name = words[m + 2].word;
        st.tables.push_back(name);
      }
    };
    if (w == "FROM" || w == "JOIN" || w == "INTO" || (w == "UPDATE" && k == first)) {
      takeNext(k);
      inFromList = w == "FROM";
    } else if (w == "," && inFromList) {
      takeNext(k);
    } else if (w == "WHERE" || w == "GROUP" || w == "ORDER" || w == "HAVING" || w == "SET" || w == "(" || w == ")" ||
               w == "UNION" || w == "ON" || w == "VALUES") {
      inFromList = false;
    }
  }
  return st;
}

void RequireSelect(const ClientStatement& statement) {
  if (statement.kind != StatementKind::Select)
    throw Error("Solo se permiten consultas (SELECT) al abrir un conjunto de datos", statement.sql);
}

void RequireChange(const ClientStatement& statement) {
  if (statement.kind != StatementKind::Insert && statement.kind != StatementKind::Update &&
      statement.kind != StatementKind::Delete)
    throw Error("Solo se permiten sentencias INSERT, UPDATE o DELETE", statement.sql);
}

}  // namespace quorix
