/*
 * Runs a command so that a thrown std::exception becomes a message and an exit code, and answers
 * the version command.
 */
#include <cstdio>
#include <exception>

#include "commands.h"

namespace qz {

int RunGuarded(int (*run)(const Args&), const Args& args) {
  try {
    return run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

int Version(const Args&) {
  std::printf("qz 0.1.0\n");
  return 0;
}

}  // namespace qz
