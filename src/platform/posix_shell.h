#pragma once
// The real IShell: posix_spawn with an argument vector; documents open through the desktop's
// opener (xdg-open).

#include <string>
#include <vector>

#include "platform/shell.h"

namespace quorix {

class PosixShell : public IShell {
 public:
  // `opener` is the program and leading arguments that open a document (the target is appended).
  // With `wait_for_exit`, every start waits for the child and throws Error when it does not exit
  // with status 0 (for scripts and tests); otherwise children run on their own and are reaped in
  // the background.
  explicit PosixShell(std::vector<std::string> opener = {"xdg-open"}, bool wait_for_exit = false);

  void OpenDocument(const std::string& target) override;
  void StartProgram(const std::string& program, const std::vector<std::string>& args) override;

  // Starts the program and waits for it; returns its exit status (128 + signal number when a
  // signal ended it). Throws Error when it cannot be started.
  static int RunProgram(const std::string& program, const std::vector<std::string>& args);

 private:
  void Start(const std::vector<std::string>& argv);

  std::vector<std::string> opener_;
  bool wait_;
};

}  // namespace quorix
