#pragma once
// The options of qz form, read once for the command and for the program that renders the window.

#include <string>

#include "client_login.h"

namespace qz {

struct FormOptions {
  std::string name;  // the window, "frmIgVaria"
  ClientOptions client;
  std::string criteria, format = "tsv", png;
};

inline constexpr const char* kFormUsage =
    "usage: qz form NAME --db PATH|--server H:P --user U --company N [--criteria TEXT] "
    "[--format tsv|json] [--png FILE]";

// Reads the arguments; throws Error with the usage for anything else.
FormOptions ReadFormOptions(const Args& args);

}  // namespace qz
