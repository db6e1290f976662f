#pragma once
// The notes on the real application server: a fresh database per test with the users ANA and
// LUIS, a connection logged in as ANA in company 1, and a notes controller on it with a scripted
// person, a recording desktop and a fixed clock.

#include <memory>
#include <optional>
#include <string>

#include "components/notes/notes_controller.h"
#include "data/dcom_connection.h"
#include "platform/clock.h"
#include "platform/recording_shell.h"
#include "platform/scripted_file_dialog.h"
#include "platform/scripted_prompt.h"
#include "server/secrets.h"
#include "testing/test_backend.h"

namespace quorix::testing {

class NotesTest : public ServerTest {
 protected:
  void SetUp() override;
  // Ends the client side before the server goes.
  void TearDown() override;

  // A note written straight into GN_NOTAS (test setup, outside the client).
  void AddNote(const std::string& form, int number, const std::string& user,
               const std::string& type, const std::string& field, const std::string& value,
               const std::string& topic);
  void AddFile(const std::string& form, int number, const std::string& path,
               const std::string& description);
  // Gives a user a mailbox and its password, sealed as the server stores it.
  void SetMailbox(const std::string& user, const std::string& mailbox, const std::string& password);
  // A controller on the connection (a new one replaces the previous).
  NotesController& Controller();
  int CountRows(const std::string& sql);

  SecretKey key_{};
  SDCOMConnection connection_{"DCOMCnction"};
  ScriptedPrompt prompt_;
  RecordingShell shell_;
  FixedClock clock_{TDateTime(46380.5)};
  ScriptedFileDialog fileDialog_;
  MailSettings mail_;
  std::unique_ptr<NotesController> controller_;
};

}  // namespace quorix::testing
