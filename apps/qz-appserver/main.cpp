// qz-appserver: the application server, the same program as `qz serve`.
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return qz::RunGuarded(qz::Serve, args);
}
