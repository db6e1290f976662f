#pragma once
// An IShell for tests: records what would have been opened or started, and starts nothing.

#include <string>
#include <vector>

#include "platform/shell.h"

namespace quorix {

class RecordingShell : public IShell {
 public:
  struct Started {
    std::string program;
    std::vector<std::string> args;
    friend bool operator==(const Started&, const Started&) = default;
  };

  void OpenDocument(const std::string& target) override { opened_.push_back(target); }
  void StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    started_.push_back({program, args});
  }

  const std::vector<std::string>& Opened() const { return opened_; }
  const std::vector<Started>& StartedPrograms() const { return started_; }

 private:
  std::vector<std::string> opened_;
  std::vector<Started> started_;
};

}  // namespace quorix
