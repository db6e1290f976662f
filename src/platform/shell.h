#pragma once
// Opening documents and addresses with the desktop's handler, and starting programs. Programs
// get an argument vector, never a command string, so no text is ever read by a shell.

#include <string>
#include <vector>

namespace quorix {

class IShell {
 public:
  virtual ~IShell() = default;
  // Opens a file or a URL with the desktop's default handler, without waiting for it. Throws
  // Error when the target is empty or the handler cannot be started.
  virtual void OpenDocument(const std::string& target) = 0;
  // Starts `program` (looked up in PATH when it has no "/") with `args` as its arguments after
  // the program name, without waiting for it. Throws Error when it cannot be started.
  virtual void StartProgram(const std::string& program, const std::vector<std::string>& args) = 0;
};

}  // namespace quorix
