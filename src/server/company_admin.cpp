/*
 * Adds, renames and lists the rows of GN_EMPRE. Both writers validate their input before opening a
 * transaction, then look for the row and write inside it, so a throw on the way never reaches
 * Commit. The listing opens no transaction of its own.
 */
#include "server/company_admin.h"

#include "platform/error.h"
#include "platform/utf.h"
#include "server/server_clock.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

void CheckCode(int code) {
  if (code < 1 || code > 32767) throw Error("El código de empresa debe estar entre 1 y 32767");
}

std::string CheckedName(const std::string& name) {
  const std::string trimmed = sqltext::Trim(name);
  // Validity is tested before decoding, and the limit counts code points, not bytes: 80 letters
  // "ñ" take 160 bytes and pass.
  if (trimmed.empty() || !IsValidUtf8(trimmed) || Utf8ToUtf32(trimmed).size() > 80)
    throw Error("El nombre de la empresa debe tener de 1 a 80 caracteres");
  return trimmed;
}

bool Exists(Database& db, int code) {
  return !db.Query("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?", {Variant(code)})
              .rows.empty();
}

}  // namespace

void AddCompany(Database& db, int code, const std::string& name) {
  CheckCode(code);
  const std::string checked = CheckedName(name);
  Transaction tx(db);
  if (Exists(db, code)) throw Error("La empresa " + std::to_string(code) + " ya existe");
  db.Execute("INSERT INTO GN_EMPRE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, NOM_EMPR) "
             "VALUES ('QZADMIN', ?, 'A', ?, ?)",
             {Variant(ServerClock().Now()), Variant(code), Variant(checked)});
  tx.Commit();
}

void RenameCompany(Database& db, int code, const std::string& name) {
  const std::string checked = CheckedName(name);
  Transaction tx(db);
  // The code gets no range check here; 40000 without a row simply ends in this error.
  if (!Exists(db, code)) throw Error("La empresa " + std::to_string(code) + " no existe");
  db.Execute("UPDATE GN_EMPRE SET NOM_EMPR = ?, ACT_USUA = 'QZADMIN', ACT_HORA = ?, ACT_ESTA = 'M' "
             "WHERE COD_EMPR = ?",
             {Variant(checked), Variant(ServerClock().Now()), Variant(code)});
  tx.Commit();
}

std::vector<CompanyRow> ListCompanies(Database& db) {
  std::vector<CompanyRow> companies;
  // AsString raises on Null, so a Null name is turned into "" first.
  for (const auto& row :
       db.Query("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR", {}).rows)
    companies.push_back({row[0].AsInteger(), row[1].IsNull() ? "" : row[1].AsString()});
  return companies;
}

}  // namespace quorix
