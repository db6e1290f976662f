/*
 * Builds the statements of a window's filters by cutting the base statement at its WHERE clause
 * and appending new conditions. FilterBaseStatement makes the cut, and its result goes to
 * SavedFilterStatement or AuditDateStatement, which both put the company condition first. Before
 * that, ReadSavedFilter turns the stored entries into conditions and an order, passing columns and
 * conditions through one ConditionReader and listing refused entries instead of failing.
 * SaveParams and RestoreParams carry parameter values across a change of statement.
 */
#include "framework/group/filter_statements.h"

#include "components/qbe/asignar_sql.h"
#include "components/qbe/base_statement.h"
#include "components/qbe/condition_reader.h"
#include "components/qbe/date_condition.h"
#include "platform/text.h"

namespace quorix {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

size_t SkipBlanks(const std::string& s, size_t p) {
  while (p < s.size() && IsBlank(s[p])) ++p;
  return p;
}

bool IsDateType(FieldType t) {
  return t == FieldType::Date || t == FieldType::DateTime || t == FieldType::Time;
}
bool IsTextType(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

// The placeholder of an empty date, or a value that still holds a part of it.
bool IsDatePlaceholder(const std::string& value) {
  return SameText(Trim(value), "yyyy/mm/dd") || FindText(value, "yyyy") != std::string::npos ||
         FindText(value, "/yy") != std::string::npos || FindText(value, "yy/") != std::string::npos;
}

// The key without its alias prefix.
std::string PlainName(const std::string& key) {
  // The last dot counts: "A.NOM_CARG" gives "NOM_CARG", and a key without a dot comes back whole.
  const size_t dot = key.rfind('.');
  return dot == std::string::npos ? key : key.substr(dot + 1);
}

// One "SQL" entry as a condition (without the parentheses). Throws ConditionError.
std::string EntryCondition(const ConditionReader& reader, const std::string& key,
                           const std::string& value, FieldType type,
                           const std::string& dateFormat) {
  const std::string trimmed = Trim(value);
  if (trimmed.empty()) reader.Read(trimmed, ConditionShape::AfterColumn, key);  // refused
  if (IsDateType(type))
    return key + " " + DateConditionAfterColumn(reader, trimmed, dateFormat, key);
  const bool between = FindText(trimmed, "BETWEEN") != std::string::npos;
  // An operator typed by the user is kept, on text columns too: "> 5" under COD_CARG gives
  // "COD_CARG > 5". The reader's result is not used; the call is there because it throws on a
  // condition it refuses.
  if (trimmed[0] == '<' || trimmed[0] == '>') {
    reader.Read(trimmed, ConditionShape::AfterColumn, key);
    return key + " " + trimmed;
  }
  if (FindText(trimmed, "EXPR") != std::string::npos) {
    const std::string inner = trimmed.substr(4);
    reader.Read(inner, ConditionShape::Whole, key);
    return inner;
  }
  if (between) {
    reader.Read(trimmed, ConditionShape::AfterColumn, key);
    return key + " " + trimmed;
  }
  // Text goes to QuotedLiteral untrimmed, so blanks around it count. A percent sign anywhere in it
  // changes the comparison from "=" to "like".
  if (IsTextType(type))
    return key + (value.find('%') != std::string::npos ? " like " : " = ") +
           QuotedLiteral(value, key);
  // The reader checks what follows a column name, so the operator is added first: a value of 5 is
  // checked as "= 5".
  reader.Read("= " + trimmed, ConditionShape::AfterColumn, key);
  return key + " = " + trimmed;
}

}  // namespace

std::string AliasDot(const std::string& alias) { return alias.empty() ? alias : alias + "."; }

// For alias A and company 1, "SELECT * FROM T A WHERE A.COD_EMPR = 1 AND A.X = 2" is cut to
// "SELECT * FROM T A WHERE " with extendsWhere true. Whatever followed the WHERE is dropped in
// both kinds of cut; a base without a WHERE is kept whole.
FilterBase FilterBaseStatement(const std::string& base, const std::string& alias, int company) {
  const size_t where = FindSqlWord(base, "WHERE");
  if (where == std::string::npos) return {base, false};
  const size_t start = SkipBlanks(base, where + 5);
  const std::string column = UpperCase(AliasDot(alias)) + "COD_EMPR";
  size_t p = start;
  if (UpperCase(base.substr(p, column.size())) == column) {
    p = SkipBlanks(base, p + column.size());
    if (p < base.size() && base[p] == '=') {
      p = SkipBlanks(base, p + 1);
      const std::string code = std::to_string(company);
      // The number must end where the code ends. For company 1, "COD_EMPR = 12" does not match
      // because the 2 is a word character, and the cut then falls before WHERE.
      if (base.compare(p, code.size(), code) == 0 &&
          (p + code.size() == base.size() || !IsWordChar(base[p + code.size()])))
        return {base.substr(0, start), true};
    }
  }
  return {base.substr(0, where), false};
}

SavedFilter ReadSavedFilter(const SavedQuery& query, const std::vector<FilterField>& fields,
                            const std::string& alias, const std::string& dateFormat) {
  std::vector<std::string> columns;
  for (const FilterField& f : fields) columns.push_back(f.name);
  std::vector<std::string> prefixes;
  if (!alias.empty()) prefixes.push_back(alias);
  const ConditionReader reader(columns, prefixes);

  SavedFilter out;
  for (const auto& [rawKey, value] : query.conditions) {
    if (IsDatePlaceholder(value)) continue;
    const std::string key = Trim(rawKey);
    if (!reader.AllowsColumn(key)) {
      out.refused.push_back({"SQL", rawKey, "la columna no es un campo de la ventana"});
      continue;
    }
    // Keys may carry the alias, so the plain name is compared. Without a match the type stays
    // Unknown, and the value gets neither date nor text treatment.
    FieldType type = FieldType::Unknown;
    for (const FilterField& f : fields)
      if (SameText(f.name, PlainName(key))) type = f.type;
    try {
      // The parentheses keep an "or" inside one entry from weakening the conditions joined to it,
      // the company condition above all.
      out.conditions.push_back("(" + EntryCondition(reader, key, value, type, dateFormat) + ")");
    } catch (const ConditionError& e) {
      out.refused.push_back({"SQL", rawKey, e.what()});
    }
  }
  for (size_t i = 0; i < query.order.size(); ++i) {
    std::string column;
    bool descending = false;
    if (!ReadSortEntry(query.order[i], column, descending) || !reader.AllowsColumn(column)) {
      // Sort entries have no key of their own, so their position, counted from 0, identifies a
      // refused one.
      out.refused.push_back({"ORDER", std::to_string(i), "orden no válido: " + query.order[i]});
      continue;
    }
    out.order += (out.order.empty() ? "ORDER BY " : ",") + column + (descending ? " DESC" : " ASC");
  }
  return out;
}

std::string SavedFilterStatement(const FilterBase& base, const SavedFilter& filter,
                                 const std::string& alias, int company) {
  // With extendsWhere false, alias A, company 3 and two conditions this gives "WHERE A.COD_EMPR =
  // 3 AND (A.X = 1) and (A.Y = 2)". With it true the base already ends in its own WHERE, and a
  // second one would break the statement.
  std::string conditions = (base.extendsWhere ? "" : "WHERE ") + AliasDot(alias) +
                           "COD_EMPR = " + std::to_string(company);
  for (size_t i = 0; i < filter.conditions.size(); ++i)
    conditions += (i == 0 ? " AND " : " and ") + filter.conditions[i];
  return base.statement + " " + conditions + " " + filter.order;
}

std::string AuditDateStatement(const FilterBase& base, const std::string& alias) {
  const std::string a = AliasDot(alias);
  // The range is half open: a record stamped exactly at the start is included, one stamped exactly
  // at the end is not. All three values are parameters, the company too, so the caller must set
  // them before opening.
  const std::string conditions =
      (base.extendsWhere ? "" : "WHERE ") + a + "COD_EMPR = :" + kAuditCompanyParam + " AND " + a +
      "ACT_HORA >= :" + kAuditStartParam + " AND " + a + "ACT_HORA < :" + kAuditEndParam;
  return base.statement + " " + conditions + " ORDER BY " + a + "ACT_HORA";
}

std::vector<ParamValue> SaveParams(const TParams& params) { return params.ToParamValues(); }

void RestoreParams(TParams& params, const std::vector<ParamValue>& saved) {
  // A saved value whose parameter is gone is skipped, and a parameter without a saved value keeps
  // what it has.
  for (const ParamValue& v : saved) {
    TParam* p = params.FindParam(v.name);
    if (!p) continue;
    p->SetDataType(v.dataType);
    p->SetValue(v.value);
  }
}

}  // namespace quorix
