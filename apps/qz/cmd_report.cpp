// qz report NAME --db PATH|--server H:P --user U --company N --number K --pdf FILE
// Runs saved dynamic report K of maintenance window NAME on the window's current rows in the
// company into a PDF file, and prints the number of pages. The pages are painted by the report
// manager library libQOpManRepo.so (the desktop's), so qz itself needs no graphics libraries.
#include <cstdio>
#include <memory>
#include <string>

#include "client_login.h"
#include "commands.h"
#include "framework/logic/window_definitions.h"
#include "platform/error.h"
#include "platform/suite_library.h"
#include "platform/text.h"

namespace qz {
namespace {

// QOpManRepoWritePdf of libQOpManRepo.so (apps/QOpManRepo/qopmanrepo.h).
using WritePdfFn = int (*)(void* connection, const char* window, int company, const char* userCode,
                           int number, const char* pdfPath, char* error, size_t errorSize);

}  // namespace

int Report(const Args& args) {
  ClientOptions client;
  std::string name, pdf;
  int64_t number = -1;
  CommandLine line(
      "report",
      "usage: qz report NAME --db PATH|--server H:P --user U --company N --number K --pdf FILE");
  AddClientOptions(line, client);
  line.Option("--number", [&number](const std::string& v) {
    if (!quorix::TryStrToInt64(v, number) || number < 0 || number > INT32_MAX)
      throw quorix::Error("qz report: '" + v + "' is not a report number");
  });
  line.Option("--pdf", pdf);
  line.NameUnknownOptions(true);
  line.dashOperands = false;
  line.Parse(args);
  if (line.Operands().size() > 1)
    throw quorix::Error("qz report: one window name, not " + line.Operands()[1]);
  if (!line.Operands().empty()) name = line.Operands()[0];
  if (!client.Complete() || name.empty() || number < 0 || pdf.empty()) line.Refuse();
  const quorix::WindowDefinition* window = quorix::FindWindowDefinition(name);
  if (!window) throw quorix::Error("qz report: there is no maintenance window " + name);
  auto write =
      reinterpret_cast<WritePdfFn>(quorix::SuiteLibrarySymbol("QOpManRepo", "QOpManRepoWritePdf"));
  if (!write)
    throw quorix::Error(
        "qz report: the report library libQOpManRepo.so (package quorix-desktop) cannot be "
        "loaded");

  ClientSession session;
  quorix::SDCOMConnection connection("DCOMCnction");
  session.Start(connection, client, "report");

  char error[1024] = "";
  const int pages = write(&connection, window->name, client.company, client.user.c_str(),
                          static_cast<int>(number), pdf.c_str(), error, sizeof error);
  if (pages < 0) throw quorix::Error(error);
  std::printf("%d\n", pages);
  return 0;
}

}  // namespace qz
