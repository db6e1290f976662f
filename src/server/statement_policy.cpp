#include "server/statement_policy.h"

#include <cctype>

#include "data/sql_functions.h"
#include "platform/error.h"
#include "platform/utf.h"
#include "server/schema.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

bool IsWordStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
// Both engines take "$" inside a name ("A$B"), never at its start.
bool IsWordChar(char c) {
  return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

enum class TokenKind { Word, Name, Text, Punct };

struct Token {
  TokenKind kind;
  std::string word;  // upper case: the word, the quoted name, the text of a literal, the sign
  size_t pos;        // where it starts in the rewritten statement
};

// Words that stand before a parenthesis without calling a function.
constexpr const char* kParenthesisWords[] = {
    "SELECT", "FROM",      "WHERE",  "AND",      "OR",           "NOT",     "IN",
    "EXISTS", "VALUES",    "ON",     "USING",    "JOIN",         "OVER",    "FILTER",
    "UNION",  "INTERSECT", "EXCEPT", "ALL",      "ANY",          "SOME",    "DISTINCT",
    "BY",     "HAVING",    "THEN",   "ELSE",     "WHEN",         "CASE",    "BETWEEN",
    "LIKE",   "IS",        "SET",    "LIMIT",    "OFFSET",       "AS",      "RETURNING",
    "ESCAPE", "CAST",      "ROW",    "CONFLICT", "MATERIALIZED", "LATERAL",
};

bool IsParenthesisWord(const std::string& upper) {
  for (const char* word : kParenthesisWords)
    if (upper == word) return true;
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The name a PostgreSQL U&"..." identifier stands for: "\XXXX" and "\+XXXXXX" are characters,
// "\\" a backslash, with `escape` in place of the backslash. A value past U+10FFFF is refused, as
// PostgreSQL refuses it.
std::string UnicodeName(const std::string& body, char escape, const std::string& text) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != escape) {
      out += body[i];
      continue;
    }
    if (i + 1 < body.size() && body[i + 1] == escape) {
      out += escape;
      ++i;
      continue;
    }
    const bool wide = i + 1 < body.size() && body[i + 1] == '+';
    const size_t digits = wide ? 6 : 4, from = i + (wide ? 2 : 1);
    if (from + digits > body.size())
      throw Error("La sentencia tiene un nombre con un escape inválido", text);
    unsigned long code = 0;
    for (size_t k = from; k < from + digits; ++k) {
      const int h = HexValue(body[k]);
      if (h < 0) throw Error("La sentencia tiene un nombre con un escape inválido", text);
      code = code * 16 + static_cast<unsigned long>(h);
    }
    if (code > 0x10FFFF) throw Error("La sentencia tiene un nombre con un escape inválido", text);
    AppendUtf8(out, static_cast<char32_t>(code));
    i = from + digits - 1;
  }
  return out;
}

// Reads the statement into tokens and the rewritten text (":name" markers become "?").
class Reader {
 public:
  Reader(const std::string& text, Dialect::Kind dialect, ClientStatement& st)
      : text_(text), n_(text.size()), postgres_(dialect == Dialect::Kind::Postgres), st_(st) {}

  std::vector<Token> Read() {
    std::string& out = st_.sql;
    out.reserve(n_);
    while (i_ < n_) {
      const char c = text_[i_];
      const bool afterWord = i_ > 0 && IsWordChar(text_[i_ - 1]);
      if (c == '\'') {
        const bool escapes = postgres_ && i_ > 0 &&
                             (text_[i_ - 1] == 'E' || text_[i_ - 1] == 'e') &&
                             (i_ < 2 || !IsWordChar(text_[i_ - 2]));
        Quoted('\'', '\'', escapes, TokenKind::Text);
      } else if (c == '"') {
        Quoted('"', '"', false, TokenKind::Name);
      } else if (!postgres_ && c == '`') {
        Quoted('`', '`', false, TokenKind::Name);
      } else if (!postgres_ && c == '[') {
        Quoted('[', ']', false, TokenKind::Name);
      } else if (postgres_ && (c == 'U' || c == 'u') && !afterWord && i_ + 2 < n_ &&
                 text_[i_ + 1] == '&' && text_[i_ + 2] == '"') {
        UnicodeIdentifier();
      } else if (postgres_ && c == '$' && !afterWord && DollarQuote()) {
      } else if (c == '$' || (!postgres_ && c == '@') || c == '?') {
        throw Error("Los parámetros de una sentencia se escriben como :NOMBRE", text_);
      } else if (c == '-' && i_ + 1 < n_ && text_[i_ + 1] == '-') {
        while (i_ < n_ && text_[i_] != '\n') ++i_;
        out += ' ';
      } else if (c == '/' && i_ + 1 < n_ && text_[i_ + 1] == '*') {
        BlockComment();
        out += ' ';
      } else if (c == ':' && i_ + 1 < n_ && text_[i_ + 1] == ':') {
        out += "::";  // a type cast
        i_ += 2;
      } else if (c == ':' && i_ + 1 < n_ && IsWordStart(text_[i_ + 1])) {
        size_t j = i_ + 1;
        while (j < n_ && IsWordChar(text_[j])) ++j;
        st_.params.push_back(sqltext::Upper(text_.substr(i_ + 1, j - i_ - 1)));
        out += '?';
        i_ = j;
      } else if (c == ';') {
        RequireNothingAfter();
        break;
      } else if (IsWordChar(c)) {
        size_t j = i_;
        while (j < n_ && IsWordChar(text_[j])) ++j;
        tokens_.push_back({TokenKind::Word, sqltext::Upper(text_.substr(i_, j - i_)), out.size()});
        out.append(text_, i_, j - i_);
        i_ = j;
      } else {
        if (!std::isspace(static_cast<unsigned char>(c)))
          tokens_.push_back({TokenKind::Punct, std::string(1, c), out.size()});
        out += c;
        ++i_;
      }
    }
    return std::move(tokens_);
  }

 private:
  // A literal or quoted name from `open` to `close`; a doubled closing sign stays inside.
  void Quoted(char open, char close, bool backslashEscapes, TokenKind kind) {
    std::string body;
    size_t j = i_ + 1;
    for (; j < n_; ++j) {
      if (backslashEscapes && text_[j] == '\\' && j + 1 < n_) {
        body += text_[++j];
        continue;
      }
      if (text_[j] == close) {
        if (close != ']' && j + 1 < n_ && text_[j + 1] == close) {
          body += close;
          ++j;
          continue;
        }
        break;
      }
      body += text_[j];
    }
    if (j >= n_)
      throw Error(open == '\'' ? "La sentencia tiene un texto sin cerrar"
                               : "La sentencia tiene un nombre sin cerrar",
                  text_);
    tokens_.push_back({kind, sqltext::Upper(body), st_.sql.size()});
    st_.sql.append(text_, i_, j + 1 - i_);
    i_ = j + 1;
  }

  // U&"..." [UESCAPE 'c'].
  void UnicodeIdentifier() {
    const size_t start = i_;
    i_ += 2;
    std::string body;
    size_t j = i_ + 1;
    for (; j < n_; ++j) {
      if (text_[j] == '"') {
        if (j + 1 < n_ && text_[j + 1] == '"') {
          body += '"';
          ++j;
          continue;
        }
        break;
      }
      body += text_[j];
    }
    if (j >= n_) throw Error("La sentencia tiene un nombre sin cerrar", text_);
    size_t end = j + 1;
    char escape = '\\';
    size_t k = end;
    while (k < n_ && std::isspace(static_cast<unsigned char>(text_[k]))) ++k;
    if (k + 7 <= n_ && sqltext::EqualsNoCase(std::string_view(text_).substr(k, 7), "UESCAPE")) {
      k += 7;
      while (k < n_ && std::isspace(static_cast<unsigned char>(text_[k]))) ++k;
      if (k + 2 >= n_ || text_[k] != '\'' || text_[k + 2] != '\'')
        throw Error("La sentencia tiene un UESCAPE inválido", text_);
      escape = text_[k + 1];
      end = k + 3;
    }
    tokens_.push_back(
        {TokenKind::Name, sqltext::Upper(UnicodeName(body, escape, text_)), st_.sql.size()});
    st_.sql.append(text_, start, end - start);
    i_ = end;
  }

  // $tag$ ... $tag$ (PostgreSQL); false when the "$" starts no dollar quote.
  bool DollarQuote() {
    size_t j = i_ + 1;
    if (j < n_ && IsWordStart(text_[j])) {
      while (j < n_ && IsWordChar(text_[j]) && text_[j] != '$') ++j;
    }
    if (j >= n_ || text_[j] != '$') return false;
    const std::string tag = text_.substr(i_, j + 1 - i_);
    const size_t close = text_.find(tag, j + 1);
    if (close == std::string::npos) throw Error("La sentencia tiene un texto sin cerrar", text_);
    tokens_.push_back(
        {TokenKind::Text, sqltext::Upper(text_.substr(j + 1, close - j - 1)), st_.sql.size()});
    st_.sql.append(text_, i_, close + tag.size() - i_);
    i_ = close + tag.size();
    return true;
  }

  // PostgreSQL nests block comments, SQLite does not.
  void BlockComment() {
    int depth = 0;
    size_t j = i_;
    while (j < n_) {
      if (text_[j] == '/' && j + 1 < n_ && text_[j + 1] == '*') {
        if (depth > 0 && !postgres_) {
          j += 2;  // SQLite reads "/*" inside a comment as text
          continue;
        }
        ++depth;
        j += 2;
      } else if (text_[j] == '*' && j + 1 < n_ && text_[j + 1] == '/') {
        j += 2;
        if (--depth == 0) break;
      } else {
        ++j;
      }
    }
    if (depth != 0) throw Error("La sentencia tiene un comentario sin cerrar", text_);
    i_ = j;
  }

  void RequireNothingAfter() {
    for (size_t j = i_ + 1; j < n_; ++j) {
      if (std::isspace(static_cast<unsigned char>(text_[j])) || text_[j] == ';') continue;
      if (text_[j] == '-' && j + 1 < n_ && text_[j + 1] == '-') {
        while (j < n_ && text_[j] != '\n') ++j;
        continue;
      }
      throw Error("Solo se permite una sentencia por petición", text_);
    }
  }

  const std::string& text_;
  const size_t n_;
  const bool postgres_;
  ClientStatement& st_;
  size_t i_ = 0;
  std::vector<Token> tokens_;
};

bool IsKeyword(const Token& t, const char* word) {
  return t.kind == TokenKind::Word && t.word == word;
}
bool IsSign(const Token& t, char sign) {
  return t.kind == TokenKind::Punct && t.word.size() == 1 && t.word[0] == sign;
}

}  // namespace

namespace {

// The index of the parenthesis that closes the one at `open`, or the end.
size_t Closing(const std::vector<Token>& words, size_t open) {
  int depth = 0;
  for (size_t k = open; k < words.size(); ++k) {
    if (IsSign(words[k], '(')) ++depth;
    if (IsSign(words[k], ')') && --depth == 0) return k;
  }
  return words.size();
}

// The index of the parenthesis that opens the one that closes at `close`, or the end.
size_t Opening(const std::vector<Token>& words, size_t close) {
  int depth = 0;
  for (size_t k = close + 1; k-- > 0;) {
    if (IsSign(words[k], ')')) ++depth;
    if (IsSign(words[k], '(') && --depth == 0) return k;
  }
  return words.size();
}

// True when the name at `k` is declared by the statement: a name of its WITH list ("WITH x AS
// (", "WITH RECURSIVE x (a, b) AS (", "..., y AS MATERIALIZED ("), not a function whose rows
// get their columns ("FROM f(...) AS (a int)").
bool DeclaresName(const std::vector<Token>& words, size_t k) {
  if (k == 0) return false;
  const bool listed = [&] {
    if (IsKeyword(words[k - 1], "WITH") || IsKeyword(words[k - 1], "RECURSIVE")) return true;
    if (k < 3 || !IsSign(words[k - 1], ',') || !IsSign(words[k - 2], ')')) return false;
    const size_t open = Opening(words, k - 2);
    return open > 0 && open < words.size() &&
           (IsKeyword(words[open - 1], "AS") || IsKeyword(words[open - 1], "MATERIALIZED"));
  }();
  if (!listed) return false;
  size_t m = k + 1;
  if (m < words.size() && IsSign(words[m], '(')) m = Closing(words, m) + 1;
  if (m >= words.size() || !IsKeyword(words[m], "AS")) return false;
  ++m;
  if (m < words.size() && IsKeyword(words[m], "NOT")) ++m;
  if (m < words.size() && IsKeyword(words[m], "MATERIALIZED")) ++m;
  return m < words.size() && IsSign(words[m], '(');
}

// Reads the calls of functions and the names the statement declares. A word or quoted name
// before "(" calls a function unless it is an SQL word, an alias or type after AS, a table after
// INTO or a name the statement declares; a call qualified by a schema keeps its schema.
void ReadCallsAndDeclarations(const std::vector<Token>& words, ClientStatement& st) {
  for (size_t k = 0; k < words.size(); ++k) {
    const Token& w = words[k];
    if (w.kind != TokenKind::Word && w.kind != TokenKind::Name) continue;
    if (DeclaresName(words, k)) {
      st.declared.push_back(w.word);
      continue;
    }
    if (k + 1 >= words.size() || !IsSign(words[k + 1], '(')) continue;
    const bool qualified = k >= 2 && IsSign(words[k - 1], '.');
    if (qualified) {
      st.functions.push_back(words[k - 2].word + "." + w.word);
      continue;
    }
    if (w.kind == TokenKind::Word && IsParenthesisWord(w.word)) continue;
    if (k > 0 && (IsKeyword(words[k - 1], "AS") || IsKeyword(words[k - 1], "INTO"))) continue;
    st.functions.push_back(w.word);
  }
}

// Where an UPDATE's or DELETE's own condition starts and ends, and the name its target goes by
// (its alias, or its name), from the token after the target's name at `after`. `shift` is what
// the text grew by before the target ("DELETE table" gets its "FROM").
void ReadChangeCondition(const std::vector<Token>& words, size_t after, size_t shift,
                         ClientStatement& st) {
  st.targetRef = st.target;
  auto quoted = [](const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  };
  size_t m = after;
  if (m + 1 < words.size() && IsKeyword(words[m], "AS")) {
    st.targetRef = quoted(words[m + 1].word);
    m += 2;
  } else if (m < words.size() &&
             (words[m].kind == TokenKind::Name ||
              (words[m].kind == TokenKind::Word && !IsKeyword(words[m], "SET") &&
               !IsKeyword(words[m], "WHERE") && !IsKeyword(words[m], "INDEXED") &&
               !IsKeyword(words[m], "NOT") && !IsKeyword(words[m], "RETURNING")))) {
    st.targetRef = quoted(words[m].word);
    ++m;
  }
  int depth = 0;
  for (; m < words.size(); ++m) {
    if (IsSign(words[m], '(')) ++depth;
    if (IsSign(words[m], ')')) --depth;
    if (depth != 0) continue;
    if (IsKeyword(words[m], "WHERE") && st.whereStart == std::string::npos) {
      st.whereStart = words[m].pos + shift + 5;
    } else if (IsKeyword(words[m], "RETURNING") || IsKeyword(words[m], "ORDER") ||
               IsKeyword(words[m], "LIMIT")) {
      st.whereEnd = words[m].pos + shift;
      return;
    }
  }
}

}  // namespace

ClientStatement ParseClientStatement(const std::string& text, Dialect::Kind dialect) {
  ClientStatement st;
  const std::vector<Token> words = Reader(text, dialect, st).Read();
  if (words.empty()) throw Error("La sentencia está vacía", text);
  ReadCallsAndDeclarations(words, st);

  size_t first = 0;
  while (first < words.size() && IsSign(words[first], '(')) ++first;
  const std::string lead =
      first < words.size() && words[first].kind == TokenKind::Word ? words[first].word : "";
  if (lead == "SELECT" || lead == "WITH" || lead == "VALUES") {
    st.kind = StatementKind::Select;
  } else if (lead == "INSERT") {
    st.kind = StatementKind::Insert;
  } else if (lead == "UPDATE") {
    st.kind = StatementKind::Update;
  } else if (lead == "DELETE") {
    st.kind = StatementKind::Delete;
  }

  // A table name at `m`: a word or quoted name (on SQLite also a literal, which it takes for a
  // name there), maybe qualified by its schema. Returns the index after it.
  const bool sqlite = dialect == Dialect::Kind::Sqlite;
  // On SQLite the server itself names the schema of a table where it must; a client never does.
  if (sqlite) {
    for (size_t k = 0; k + 1 < words.size(); ++k) {
      const std::string& w = words[k].word;
      if (words[k].kind != TokenKind::Punct && IsSign(words[k + 1], '.') &&
          (w == "MAIN" || w == "TEMP" || w == "TEMPORARY" || w == "SQLITE_TEMP_MASTER"))
        throw Error("Las tablas se nombran sin su esquema", text);
    }
  }
  size_t namePos = std::string::npos;
  auto isName = [&](size_t at) {
    return at < words.size() &&
           (words[at].kind == TokenKind::Word || words[at].kind == TokenKind::Name ||
            (sqlite && words[at].kind == TokenKind::Text)) &&
           !IsKeyword(words[at], "SELECT") && !IsKeyword(words[at], "WITH") &&
           !IsKeyword(words[at], "VALUES");
  };
  auto nameAt = [&](size_t m, std::string& name) -> size_t {
    if (!isName(m)) return m;
    name = words[m].word;
    namePos = words[m].pos;
    if (m + 2 < words.size() && IsSign(words[m + 1], '.') && isName(m + 2)) {
      name = words[m + 2].word;
      st.qualified.push_back(name);
      return m + 3;
    }
    return m + 1;
  };
  // Words between the verb and the table: UPDATE OR IGNORE t, UPDATE ONLY t, DELETE FROM ONLY t,
  // FROM LATERAL f; and the parentheses of a join written inside them.
  auto skipModifiers = [&](size_t m, bool parentheses) {
    if (m + 1 < words.size() && IsKeyword(words[m], "OR")) m += 2;
    while (parentheses && m < words.size() && IsSign(words[m], '(')) ++m;
    if (m < words.size() && (IsKeyword(words[m], "ONLY") || IsKeyword(words[m], "LATERAL"))) ++m;
    return m;
  };

  size_t shift = 0;
  size_t targetAfter = std::string::npos;
  if (st.kind == StatementKind::Delete && first + 1 < words.size() &&
      !IsKeyword(words[first + 1], "FROM")) {
    // The suite writes "DELETE table WHERE ..."; both engines want "DELETE FROM table".
    st.sql.insert(words[first].pos + 6, " FROM");
    shift = 5;
    std::string name;
    const size_t after = nameAt(first + 1, name);
    if (!name.empty()) {
      st.target = name;
      st.targetPos = namePos + 5;
      st.tables.push_back(name);
      targetAfter = after;
    }
  }

  // Table names: the name after FROM, JOIN, INTO, UPDATE, TABLE and USING, and after each comma
  // of a FROM list, at every depth of parentheses.
  std::vector<bool> inFromList{false};
  for (size_t k = 0; k < words.size(); ++k) {
    const Token& w = words[k];
    const bool verb = (IsKeyword(w, "UPDATE") && k == first) || IsKeyword(w, "INTO");
    const bool listed = IsSign(w, ',') && inFromList.back();
    if (IsKeyword(w, "FROM") || IsKeyword(w, "JOIN") || IsKeyword(w, "TABLE") ||
        IsKeyword(w, "USING") || verb || listed) {
      std::string name;
      const size_t after = nameAt(skipModifiers(k + 1, !verb && !IsKeyword(w, "USING")), name);
      if (!name.empty()) {
        st.tables.push_back(name);
        const bool targetHere = (st.kind == StatementKind::Update && verb) ||
                                (st.kind == StatementKind::Insert && IsKeyword(w, "INTO")) ||
                                (st.kind == StatementKind::Delete && IsKeyword(w, "FROM"));
        if (targetHere && st.target.empty()) {
          st.target = name;
          st.targetPos = namePos;
          targetAfter = after;
        }
      }
      if (IsKeyword(w, "FROM")) inFromList.back() = true;
    } else if (IsSign(w, '(')) {
      // A parenthesis of a FROM list holds tables and joins, unless it is a query of its own.
      const bool joins =
          k > 0 &&
          (IsKeyword(words[k - 1], "FROM") || IsKeyword(words[k - 1], "JOIN") ||
           ((IsSign(words[k - 1], ',') || IsSign(words[k - 1], '(')) && inFromList.back())) &&
          isName(k + 1);
      inFromList.push_back(joins);
    } else if (IsSign(w, ')')) {
      if (inFromList.size() > 1) inFromList.pop_back();
    } else if (IsKeyword(w, "WHERE") || IsKeyword(w, "GROUP") || IsKeyword(w, "ORDER") ||
               IsKeyword(w, "HAVING") || IsKeyword(w, "SET") || IsKeyword(w, "UNION") ||
               IsKeyword(w, "ON") || IsKeyword(w, "VALUES")) {
      inFromList.back() = false;
    }
  }
  if ((st.kind == StatementKind::Update || st.kind == StatementKind::Delete) &&
      targetAfter != std::string::npos)
    ReadChangeCondition(words, targetAfter, shift, st);
  return st;
}

void RequireClientNames(const ClientStatement& statement) {
  for (const std::string& name : statement.functions)
    if (!sqlfunctions::IsClientFunction(name))
      throw Error("La función " + name + " no se permite en las sentencias de los clientes",
                  statement.sql);
  auto has = [](const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& item : list)
      if (item == name) return true;
    return false;
  };
  for (const std::string& name : statement.tables) {
    const TableDef* table = FindTable(name);
    if (table && table->clientTable) continue;
    if (!has(statement.qualified, name) && has(statement.declared, name)) continue;
    throw Error("La tabla " + name + " no se permite en las sentencias de los clientes",
                statement.sql);
  }
}

std::string WithTargetSchema(const ClientStatement& statement, const std::string& schema,
                             const std::string& rowCondition) {
  if (statement.targetPos == std::string::npos) return statement.sql;
  std::string sql = statement.sql;
  if (!rowCondition.empty() &&
      (statement.kind == StatementKind::Update || statement.kind == StatementKind::Delete)) {
    const size_t end = statement.whereEnd == std::string::npos ? sql.size() : statement.whereEnd;
    if (statement.whereStart == std::string::npos) {
      sql.insert(end, " WHERE " + rowCondition + " ");
    } else {
      sql.insert(end, ")");
      sql.insert(statement.whereStart, " " + rowCondition + " AND (");
    }
  }
  sql.insert(statement.targetPos, schema + ".");
  return sql;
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
