/*
 * Passes one text between programs of the same user through a file. SetParams converts the UTF-16
 * text to UTF-8 and replaces the file, and GetParams reads it back into a new string. Exceptions
 * from reading or writing the file go to stderr instead of crossing the C interface.
 */
#include "qopparams.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/bstr.h"
#include "platform/file_io.h"
#include "platform/paths.h"

#define QOP_EXPORT __attribute__((visibility("default")))

namespace quorix {
namespace {

// The hand-off file of the effective user.
std::filesystem::path HandOffFile() {
  // User id 1000 gets "QOpParams.1000", so users sharing a home folder do not read each other's
  // text.
  return QuorixHome() / ("QOpParams." + std::to_string(::geteuid()));
}

}  // namespace
}  // namespace quorix

extern "C" {

QOP_EXPORT char16_t* GetParams(void) {
  std::string text;
  try {
    text = quorix::ReadFileIfExists(quorix::HandOffFile()).value_or(std::string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "QOpParams: %s\n", e.what());
    text.clear();
  }
  try {
    // Release gives the string up to the caller; nullptr is returned only when memory runs out.
    return quorix::Bstr::FromUtf8(text).Release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

QOP_EXPORT void SetParams(const char16_t* text) {
  const std::filesystem::path file = quorix::HandOffFile();
  const std::string value = quorix::BstrToUtf8(text);
  std::error_code ec;
  // Written anew each time, so the file is always private to its user.
  std::filesystem::remove(file, ec);
  if (value.empty()) return;
  try {
    quorix::WriteFileAtomic(file, value);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "QOpParams: %s\n", e.what());
    std::filesystem::remove(file, ec);
  }
}

}  // extern "C"
