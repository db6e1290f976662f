#pragma once
// The rights of a maintenance window: the nine permission letters of the user-type string, read
// by user type, and what they leave of the navigator, the toolbar and the menus.

#include <array>
#include <cstdint>
#include <string>

namespace quorix {

// The buttons of a navigator, in its button order.
enum class NavigatorButton : uint8_t {
  First,
  Prior,
  Next,
  Last,
  Insert,
  Delete,
  Edit,
  Post,
  Cancel,
  Refresh,
  ApplyUpdates,
  CancelUpdates
};
inline constexpr int kNavigatorButtonCount = 12;
// A set of navigator buttons, one bit per button (bit i = button i).
using NavigatorButtons = uint16_t;
inline constexpr NavigatorButtons Bit(NavigatorButton b) {
  return static_cast<NavigatorButtons>(1u << static_cast<int>(b));
}
// The buttons a maintenance window's navigator shows when nothing is removed: first to cancel.
inline constexpr NavigatorButtons kMasterNavigatorButtons = 0x01FF;
// The twelve hints of a navigator without hints of its own, in button order.
extern const std::array<const char*, kNavigatorButtonCount> kNavigatorHints;

struct MasterPermissions {
  // The user type of the string: "C", "D" or "A".
  std::string userType;
  // The company code before the type letter.
  std::string company;
  // The nine letters "S" / "N": modify, insert, delete, consult, print, group update record by
  // record, group update by statement, group delete record by record, group delete by statement.
  std::array<char, 9> letters{'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'};
  bool auditor = false;

  bool Modify() const { return letters[0] == 'S'; }
  bool Insert() const { return letters[1] == 'S'; }
  bool Delete() const { return letters[2] == 'S'; }
  bool Consult() const { return letters[3] == 'S'; }
  bool Print() const { return letters[4] == 'S'; }
  bool GroupUpdateRecord() const { return letters[5] == 'S'; }
  bool GroupUpdateStatement() const { return letters[6] == 'S'; }
  bool GroupDeleteRecord() const { return letters[7] == 'S'; }
  bool GroupDeleteStatement() const { return letters[8] == 'S'; }
  // Nothing may change: the dataset is read-only and the navigator loses post and cancel.
  bool ReadOnly() const { return !Modify() && !Insert() && !Delete(); }

  // What is left of `buttons` for these rights (a navigator of the window or of its form view).
  NavigatorButtons Navigator(NavigatorButtons buttons = kMasterNavigatorButtons) const;
};

// The rights of a user-type string (company digits, type letter, nine letters). Type "C" takes
// the nine letters from the string, "D" grants the first five and takes the last four from it,
// "A" (auditor) may only consult and print. A letter missing from the string counts as "N"; a
// consult "N" also takes modify and print away. Throws Error("Tipo de Usuario Invalido") when
// the string has none of the type letters.
MasterPermissions PermissionsOf(const std::string& userTypeString);

}  // namespace quorix
