/*
 * Decides what a session may do in a company from a string of nine letters, one per Permission
 * value, where S grants. RequirePermission throws on a refusal, while CompaniesWith lists the
 * companies that grant. Both go through EffectiveLetters, so the overrides by user type hold
 * equally for each.
 */
#include "server/permissions.h"

#include "platform/error.h"

namespace quorix {

namespace {

const char* Describe(Permission p) {
  switch (p) {
    case Permission::Modify: return "modificar registros";
    case Permission::Insert: return "insertar registros";
    case Permission::Delete: return "borrar registros";
    case Permission::Consult: return "consultar";
    case Permission::Print: return "imprimir y exportar";
    case Permission::GroupUpdateByRecord: return "actualizar en grupo registro a registro";
    case Permission::GroupUpdateByStatement: return "actualizar en grupo por sentencia";
    case Permission::GroupDeleteByRecord: return "borrar en grupo registro a registro";
    case Permission::GroupDeleteByStatement: return "borrar en grupo por sentencia";
  }
  return "";
}

}  // namespace

std::string EffectiveLetters(const CompanyRights& rights) {
  std::string stored = rights.letters;
  // Pads or cuts to nine letters, so that indexing by permission stays in range and letters not
  // stored count as refused.
  stored.resize(9, 'N');
  if (rights.userType == "A") return "NNNSSNNNN";
  // Type D always has the first five and keeps the stored last four: "SN" is padded to "SNNNNNNNN"
  // and becomes "SSSSSNNNN".
  if (rights.userType == "D") return "SSSSS" + stored.substr(5);
  return stored;
}

void RequirePermission(const Session& session, const std::string& table, int company,
                       Permission permission) {
  const auto it = session.rights.find(company);
  if (it == session.rights.end())
    throw Error("El usuario " + session.user + " no tiene acceso a la empresa " +
                std::to_string(company));
  // IG_HISTT needs no letter, but the test stands after the company lookup, so access to the
  // company is still required.
  if (table == "IG_HISTT") return;
  const std::string letters = EffectiveLetters(it->second);
  if (letters[static_cast<size_t>(permission)] != 'S') {
    const std::string who = it->second.userType == "A" ? "El usuario auditor " : "El usuario ";
    throw Error(who + session.user + " no tiene permiso para " + Describe(permission) +
                " en la empresa " + std::to_string(company));
  }
}

std::vector<int> CompaniesWith(const Session& session, Permission permission) {
  std::vector<int> out;
  for (const auto& [code, rights] : session.rights)
    if (EffectiveLetters(rights)[static_cast<size_t>(permission)] == 'S') out.push_back(code);
  return out;
}

}  // namespace quorix
