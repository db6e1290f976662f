/*
 * Writes the shared rows for programs, web services and switches. Each Set function trims and
 * requires its text codes, checks texts against the column sizes in the schema, and hands keys and
 * values to Upsert. Upsert updates the row with those keys or inserts it, within one transaction.
 * An optional value that was not given leaves its column alone.
 */
#include "server/shared_settings.h"

#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "server/schema.h"
#include "server/server_clock.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

struct Value {
  const char* column;
  std::optional<Variant> value;  // none: left as it is
};

// Checks a text against the size of its column in `table`.
Variant Checked(const char* table, const char* column, const std::string& text) {
  // The size comes from the schema definition, so `table` and `column` must be names it knows.
  const ColumnDef* c = FindTable(table)->FindColumn(column);
  if (c->kind == ColumnKind::VarChar && CharCount(text) > static_cast<size_t>(c->size))
    throw Error("El valor de " + std::string(column) + " tiene más de " + std::to_string(c->size) +
                " caracteres");
  return Variant(text);
}

// Passes "not given" through unchanged, which stays distinct from an empty text: the empty text is
// written, the missing one is not.
std::optional<Variant> Checked(const char* table, const char* column,
                               const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return Checked(table, column, *text);
}

// Changes the row of `table` with these keys, or adds it when there is none, stamping the audit
// columns with the operator and the server's clock.
void Upsert(Database& db, const char* table, const std::vector<Value>& keys,
            const std::vector<Value>& values) {
  const Variant now(ServerClock().Now());
  std::string where;
  std::vector<Variant> keyValues;
  for (const Value& k : keys) {
    where += (where.empty() ? " WHERE " : " AND ") + std::string(k.column) + " = ?";
    // Keys are read without a check, so each must carry a value; only entries of `values` may be
    // empty.
    keyValues.push_back(*k.value);
  }
  Transaction tx(db);
  std::string set = "ACT_USUA = ?, ACT_HORA = ?, ACT_ESTA = 'M'";
  std::vector<Variant> params = {Variant(kOperatorUser), now};
  for (const Value& v : values) {
    if (!v.value) continue;
    set += ", " + std::string(v.column) + " = ?";
    params.push_back(*v.value);
  }
  // Marks are filled by position, so the key values follow the SET values. SetSwitch without a
  // description sends operator, time, value, program and code for its five marks.
  params.insert(params.end(), keyValues.begin(), keyValues.end());
  // No row changed means none has these keys, so one is added, marked 'A' instead of 'M'. Columns
  // without a value are left out of the INSERT and take the database's default.
  if (db.Execute("UPDATE " + std::string(table) + " SET " + set + where, params) == 0) {
    std::string cols = "ACT_USUA, ACT_HORA, ACT_ESTA", marks = "?, ?, 'A'";
    std::vector<Variant> row = {Variant(kOperatorUser), now};
    for (const std::vector<Value>* list : {&keys, &values}) {
      for (const Value& v : *list) {
        if (!v.value) continue;
        cols += ", " + std::string(v.column);
        marks += ", ?";
        row.push_back(*v.value);
      }
    }
    db.Execute("INSERT INTO " + std::string(table) + " (" + cols + ") VALUES (" + marks + ")", row);
  }
  // Committed only after both statements had their chance, so an Error on the way leaves no commit
  // behind.
  tx.Commit();
}

// Returns the trimmed code, so " ABC " and "ABC" reach the same row; a code of blanks alone is
// refused.
std::string RequireCode(const std::string& code, const char* what) {
  const std::string trimmed = sqltext::Trim(code);
  if (trimmed.empty()) throw Error(std::string("Falta ") + what);
  return trimmed;
}

}  // namespace

void SetProgram(Database& db, const ProgramSetting& p) {
  const std::string code = RequireCode(p.code, "el código del programa");
  Upsert(db, "GN_PROGR", {{"COD_PROG", Checked("GN_PROGR", "COD_PROG", code)}},
         {{"NOM_PROG", Checked("GN_PROGR", "NOM_PROG", p.name)},
          {"RUT_PROG", Checked("GN_PROGR", "RUT_PROG", p.launch)},
          {"RTF_HELP", Checked("GN_PROGR", "RTF_HELP", p.help)}});
}

void SetWebService(Database& db, const std::string& type, int number, const std::string& address) {
  const std::string code = RequireCode(type, "el tipo de servicio");
  Upsert(db, "GN_WEBSE",
         {{"TIP_SERV", Checked("GN_WEBSE", "TIP_SERV", code)},
          {"RMT_WEBS", Variant(static_cast<int16_t>(number))}},
         {{"WES_URLU", Checked("GN_WEBSE", "WES_URLU", address)}});
}

// Program and code together identify the row. The value is written on every call, the description
// only when given, so changing a switch does not erase its text.
void SetSwitch(Database& db, const std::string& program, const std::string& code,
               const std::string& value, const std::optional<std::string>& description) {
  Upsert(
      db, "GN_DVARF",
      {{"COD_PROG", Checked("GN_DVARF", "COD_PROG", RequireCode(program, "el programa"))},
       {"COD_VARI", Checked("GN_DVARF", "COD_VARI", RequireCode(code, "el código de la bandera"))}},
      {{"VAL_VARF", Checked("GN_DVARF", "VAL_VARF", value)},
       {"DES_VARF", Checked("GN_DVARF", "DES_VARF", description)}});
}

}  // namespace quorix
