/*
 * Builds the environment for the server tests: a temporary SQLite file is migrated and seeded, an
 * application server is started on it, and Open logs in a data module over an in-process
 * connection. The PanelServer must outlive the sessions it opens, because their transport calls
 * back into it. Its destructor stops the server before it removes the files.
 */
#include "panel_server_fixture.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "platform/error.h"
#include "server/database.h"
#include "server/demo_data.h"
#include "server/migrations.h"
#include "server/secrets.h"

namespace quorix::testing {

PanelServer::PanelServer() {
  // Together with the process id this gives each fixture its own file, even when test programs run
  // in parallel.
  static std::atomic<int> counter{0};
  path_ = (std::filesystem::temp_directory_path() / ("quorix-panel-" + std::to_string(getpid()) +
                                                     "-" + std::to_string(counter++) + ".sqlite"))
              .string();
  std::filesystem::remove(path_);
  ServerSettings settings;
  settings.mailboxKey = NewSecretKey();
  settings.hashCost = HashCost::Minimal;
  settings.asOf = DemoAnchorDate();
  settings.sleep = [](int) {};
  {
    std::unique_ptr<Database> db = OpenDatabase(path_);
    Migrate(*db);
    DemoOptions options;
    options.hashCost = HashCost::Minimal;
    SeedDemo(*db, settings, options);
  }
  server_ = std::make_unique<ApplicationServer>(path_, std::move(settings));
}

PanelServer::~PanelServer() {
  server_.reset();
  // SQLite may leave a write-ahead log and a shared-memory file beside the database.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
}

PanelServer::Session PanelServer::Open(int company, bool online) {
  Session s;
  s.app = std::make_unique<TApplication>();
  s.app->SetTag(company);
  // The readers keep this raw pointer; it stays valid when the Session is moved, since the object
  // itself is on the heap.
  TApplication* app = s.app.get();
  s.dtm = std::make_unique<TDtmZelmi>(
      SessionReaders{[app] { return app->Tag(); }, [] { return DemoOptions().user; }});
  s.dtm->DCOMCnction().SetTransport([this](const SDCOMConnection&) { return server_->Connect(); });
  const DemoOptions demo;
  std::vector<Variant> args = {
      VarArrayOf({Variant("test-host"), Variant(demo.user), Variant(demo.password), Variant("C"),
                  Variant(company), Variant("QZelmi"), Variant("127.0.0.1"), Variant("BRIDGE")}),
      Variant(VariantArray(0, -1)), Variant(std::string())};
  // Zero means accepted; otherwise the server has put its message in the third argument.
  if (s.dtm->DCOMCnction().AppServer().CallMethod("ProgramLogin", args).AsInteger() != 0) {
    throw Error("demo login refused: " + VarToStr(args[2]));
  }
  s.source = std::make_unique<DtmZelmiPanelSource>(*s.dtm, *s.app, "QZelmi", [online](int index) {
    return index == 4 && online ? std::string("ONLINE") : std::string();
  });
  return s;
}

}  // namespace quorix::testing
