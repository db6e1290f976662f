#include <cstdio>
#include <exception>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "platform/failure_text.h"

namespace qz {

int RunGuarded(int (*run)(const Args&), const Args& args) {
  try {
    return run(args);
  } catch (const HelpPrinted&) {
    return 0;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return e.status;
  } catch (const std::exception& e) {
    // What a person reads of the failure; nothing for the silent abort.
    if (const std::string text = quorix::FailureText(e); !text.empty())
      std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
  }
}

int Version(const Args&) {
  std::printf("qz 0.1.0\n");
  return 0;
}

}  // namespace qz
