/*
 * Adds users, sets their passwords and gives or takes away their companies. Each function checks
 * its plain arguments first, then opens a transaction, looks up what must exist or be absent,
 * writes, and commits last, so an Error thrown on the way leaves before the commit. Apart from
 * AddUser, the functions get the user's code through StoredUser and use that stored spelling in
 * the later statements.
 */
#include "server/user_admin.h"

#include "platform/error.h"
#include "server/server_clock.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

// The length is in bytes, so an accented letter in UTF-8 counts as two.
void CheckPassword(const std::string& password) {
  if (password.size() < 8) throw Error("La clave debe tener al menos 8 caracteres");
}

// The user's code as stored. Throws Error when there is no such user.
Variant StoredUser(Database& db, const std::string& code) {
  // The search ignores case and outer blanks, but the later statements compare COD_USUA exactly.
  // For a stored "ANA", the input " ana " must therefore give back "ANA".
  const QueryResult r = db.Query("SELECT COD_USUA FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(?)",
                                 {Variant(sqltext::Trim(code))});
  if (r.rows.empty()) throw Error("El usuario " + code + " no existe");
  return r.rows[0][0];
}

}  // namespace

void AddUser(Database& db, const std::string& code, const std::string& name,
             const std::string& password, HashCost cost) {
  const std::string user = sqltext::Trim(code);
  if (user.empty() || user.size() > 8 || !sqltext::IsIdentifier(user))
    throw Error("El código de usuario debe tener de 1 a 8 letras, dígitos o '_'");
  CheckPassword(password);
  // Hashing is slow by design, so it is done before the transaction opens and does not prolong it.
  const std::string hash = HashPassword(password, cost);
  Transaction tx(db);
  // Ignoring case here keeps "ana" from being added beside "ANA", which StoredUser could not tell
  // apart.
  if (!db.Query("SELECT COD_USUA FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(?)", {Variant(user)})
           .rows.empty())
    throw Error("El usuario " + user + " ya existe");
  const TDateTime now = ServerClock().Now();
  db.Execute(
      "INSERT INTO GN_USUAR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_USUA, NOM_USUA, COD_LANG, EST_USUA) "
      "VALUES (?, ?, 'A', ?, ?, 0, 'A')",
      {Variant("QZADMIN"), Variant(now), Variant(user), Variant(name.empty() ? user : name)});
  db.Execute("INSERT INTO QZ_CLAVE (COD_USUA, HAS_CLAV, FEC_CAMB) VALUES (?, ?, ?)",
             {Variant(user), Variant(hash), Variant(now)});
  tx.Commit();
}

void SetPassword(Database& db, const std::string& code, const std::string& password,
                 HashCost cost) {
  CheckPassword(password);
  const std::string hash = HashPassword(password, cost);
  Transaction tx(db);
  const Variant user = StoredUser(db, code);
  // Deleting and inserting, rather than updating, also serves a user who has no password row yet.
  db.Execute("DELETE FROM QZ_CLAVE WHERE COD_USUA = ?", {user});
  db.Execute("INSERT INTO QZ_CLAVE (COD_USUA, HAS_CLAV, FEC_CAMB) VALUES (?, ?, ?)",
             {user, Variant(hash), Variant(ServerClock().Now())});
  tx.Commit();
}

void GrantCompany(Database& db, const std::string& code, int company, const std::string& userType,
                  const std::string& permissions) {
  const std::string type = sqltext::Upper(sqltext::Trim(userType));
  if (type != "C" && type != "D" && type != "A")
    throw Error("El tipo de usuario debe ser C, D o A");
  const std::string letters = sqltext::Upper(sqltext::Trim(permissions));
  // The letters are already in upper case, so "snnnnnnnn" passes; eight letters or an "X" do not.
  if (letters.size() != 9 || letters.find_first_not_of("SN") != std::string::npos)
    throw Error("Los permisos son nueve letras S o N");
  Transaction tx(db);
  const Variant user = StoredUser(db, code);
  if (db.Query("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?", {Variant(company)}).rows.empty())
    throw Error("La empresa " + std::to_string(company) + " no existe");
  db.Execute("DELETE FROM GN_UEMPR WHERE COD_USUA = ? AND COD_EMPR = ?", {user, Variant(company)});
  db.Execute(
      "INSERT INTO GN_UEMPR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_USUA, COD_EMPR, TIP_USUA, PER_USUA) "
      "VALUES ('QZADMIN', ?, 'A', ?, ?, ?, ?)",
      {Variant(ServerClock().Now()), user, Variant(company), Variant(type), Variant(letters)});
  tx.Commit();
}

void RevokeCompany(Database& db, const std::string& code, int company) {
  Transaction tx(db);
  const Variant user = StoredUser(db, code);
  // The count of deleted rows is the test for existing rights, so no separate query is needed.
  if (db.Execute("DELETE FROM GN_UEMPR WHERE COD_USUA = ? AND COD_EMPR = ?",
                 {user, Variant(company)}) == 0)
    throw Error("El usuario " + code + " no tiene permisos en la empresa " +
                std::to_string(company));
  tx.Commit();
}

}  // namespace quorix
