#pragma once
// What happens to a record the application server refused: the error, the actions a handler
// can choose, and the update-error dialog that the user interface implements.

#include <string>
#include <vector>

#include "data/data_packet.h"
#include "platform/error.h"

namespace quorix {

// The server's refusal of one record.
class EReconcileError : public DatabaseError {
 public:
  EReconcileError(const std::string& message, int errorCode)
      : DatabaseError(message), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

enum class ReconcileAction : uint8_t {
  Skip,     // leave the change pending
  Abort,    // leave this and every later refused change pending, stop reconciling
  Merge,    // keep the change pending, to be sent again
  Correct,  // keep the change (as corrected) pending
  Cancel,   // undo the change of this record
  Refresh,  // undo the change of this record (the next open reads the server's values)
};

const char* UpdateKindText(UpdateKind kind);  // "Modified", "Inserted", "Deleted"

// What the update-error dialog shows.
struct ReconcileErrorInfo {
  std::string title = "Update Error";
  UpdateKind kind = UpdateKind::Modify;
  std::string message;
  struct FieldValue {
    std::string name;      // the field's display name
    std::string modified;  // the value the client sent, as text
    std::string original;  // the value as it was read, as text
  };
  std::vector<FieldValue> fields;
};

// The update-error dialog. The user interface implements it; tests script it.
class IReconcilePrompt {
 public:
  virtual ~IReconcilePrompt() = default;
  // Shows the error and returns the action the user picked.
  virtual ReconcileAction ShowUpdateError(const ReconcileErrorInfo& info) = 0;

  // The dialog used by datasets that were given none (set once by the application).
  static void SetDefault(IReconcilePrompt* prompt);
  static IReconcilePrompt* Default();
};

}  // namespace quorix
