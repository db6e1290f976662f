// A stand-in of the outside print library libQOpNota.so for the tests: PImprimirNota writes its
// arguments, one a line, to the file named by QZ_QOPNOTA_RECORD.

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void Line(std::FILE* f, const char16_t* text) {
  std::fprintf(f, "%s\n", text ? QString::fromUtf16(text).toUtf8().constData() : "(null)");
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void PImprimirNota(
    uintptr_t application, void* connection, const char16_t* user, const char16_t* sql,
    const char16_t* alias, const char16_t* value, const char16_t* field, const char16_t* form) {
  const char* path = std::getenv("QZ_QOPNOTA_RECORD");
  if (!path) return;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return;
  std::fprintf(f, "%ju\n%s\n", static_cast<uintmax_t>(application),
               connection ? "connection" : "none");
  for (const char16_t* t : {user, sql, alias, value, field, form}) Line(f, t);
  std::fclose(f);
}
