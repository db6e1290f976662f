#pragma once
// What the benchmarks that go through the in-process bridge share: a scratch SQLite file of
// their own, the settings of a benchmark server, and logging a connection in to it.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/dcom_connection.h"
#include "server/app_server.h"

namespace quorix::bench {

// A database path in the temporary folder, named after the benchmark and the process; leftovers
// are removed first, and the file with its WAL files at the end.
class ScratchDatabase {
 public:
  explicit ScratchDatabase(const std::string& name)
      : path_((std::filesystem::temp_directory_path() /
               (name + "-" + std::to_string(getpid()) + ".sqlite"))
                  .string()) {
    Remove();
  }
  ~ScratchDatabase() { Remove(); }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  const std::string& Path() const { return path_; }

 private:
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
  std::string path_;
};

// Minimal hash cost, no login delays, the server's clock at `asOf`.
inline ServerSettings BenchSettings(TDateTime asOf) {
  ServerSettings settings;
  settings.hashCost = HashCost::Minimal;
  settings.asOf = asOf;
  settings.sleep = [](int) {};
  return settings;
}

// Logs `connection` in, through the transport it has, as the program "QZelmi". Returns the
// server's reason when it refuses, else "".
inline std::string LogIn(SDCOMConnection& connection, const std::string& user,
                         const std::string& password, int company) {
  std::vector<Variant> args = {
      VarArrayOf({Variant("bench"), Variant(user), Variant(password), Variant("C"),
                  Variant(company), Variant("QZelmi"), Variant("127.0.0.1"), Variant("BRIDGE")}),
      Variant(VariantArray(0, -1)), Variant(std::string())};
  if (connection.AppServer().CallMethod("ProgramLogin", args).AsInteger() != 0) {
    const std::string reason = VarToStr(args[2]);
    return reason.empty() ? "login refused" : reason;
  }
  return {};
}

// Points `connection` at `server` through the bridge and logs in as LogIn above does.
inline std::string LogIn(SDCOMConnection& connection, ApplicationServer& server,
                         const std::string& user, const std::string& password, int company) {
  connection.SetTransport([&server](const SDCOMConnection&) { return server.Connect(); });
  return LogIn(connection, user, password, company);
}

}  // namespace quorix::bench
