/*
 * Decodes the user-type string into nine rights and masks navigator buttons with them.
 * PermissionsOf settles the rules between the letters, so Navigator and the other readers can
 * trust each letter by itself.
 */
#include "framework/master/master_permissions.h"

#include "platform/error.h"
#include "session/launch_text.h"

namespace quorix {

const std::array<const char*, kNavigatorButtonCount> kNavigatorHints = {
    "Primer Registro", "Anterior",  "Siguiente",       "Último Registro",
    "Insertar",        "Borrar",    "Editar",          "Aplicar",
    "Cancelar",        "Refrescar", "Aplicar Cambios", "Cancelar Cambios"};

MasterPermissions PermissionsOf(const std::string& userTypeString) {
  const LaunchText split = ParseLaunchText(userTypeString);
  if (split.userType.empty()) throw Error("Tipo de Usuario Invalido");
  MasterPermissions p;
  p.userType = split.userType;
  p.company = split.company;
  // The letters after the type letter; those missing count as "N".
  const std::string given = userTypeString.substr(split.typePosition);
  auto letter = [&](size_t i) { return i < given.size() && given[i] == 'S' ? 'S' : 'N'; };
  if (p.userType == "A") {
    p.letters = {'N', 'N', 'N', 'S', 'S', 'N', 'N', 'N', 'N'};
    p.auditor = true;
  } else {
    // For type D followed by "NNNNNSN" the result is "SSSSSSNNN": five granted, "S" and "N" read,
    // two missing.
    for (size_t i = 0; i < 9; ++i) p.letters[i] = (p.userType == "D" && i < 5) ? 'S' : letter(i);
  }
  // Insert and delete survive a missing consult right, so such a user is not necessarily
  // read-only.
  if (!p.Consult()) p.letters[0] = p.letters[4] = 'N';
  return p;
}

NavigatorButtons MasterPermissions::Navigator(NavigatorButtons buttons) const {
  auto drop = [&](NavigatorButton b) { buttons &= static_cast<NavigatorButtons>(~Bit(b)); };
  if (!Consult())
    for (auto b : {NavigatorButton::First, NavigatorButton::Prior, NavigatorButton::Next,
                   NavigatorButton::Last})
      drop(b);
  if (!Modify()) drop(NavigatorButton::Edit);
  if (!Insert()) drop(NavigatorButton::Insert);
  if (!Delete()) drop(NavigatorButton::Delete);
  // Post and Cancel stay while any one change right remains, since an insert alone still has to be
  // posted or cancelled.
  if (ReadOnly()) {
    drop(NavigatorButton::Post);
    drop(NavigatorButton::Cancel);
  }
  return buttons;
}

}  // namespace quorix
