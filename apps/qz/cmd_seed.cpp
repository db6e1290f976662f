// qz seed --db PATH|URL [--demo] [--schema-only] [--settings FILE]
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "server/database.h"
#include "server/demo_data.h"
#include "server/migrations.h"
#include "server/relations.h"
#include "server/server_settings.h"

namespace qz {

int Seed(const Args& args) {
  std::string db, settingsPath = quorix::DefaultSettingsPath();
  bool demo = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--db" && i + 1 < args.size()) {
      db = args[++i];
    } else if (a == "--settings" && i + 1 < args.size()) {
      settingsPath = args[++i];
    } else if (a == "--demo") {
      demo = true;
    } else if (a == "--schema-only") {
      demo = false;
    } else {
      throw quorix::Error("qz seed: unknown option " + a);
    }
  }
  if (db.empty())
    throw quorix::Error(
        "usage: qz seed --db PATH|postgresql://... [--demo] [--schema-only] [--settings FILE]");
  // The site's mailbox key is made with its first database, in the state folder.
  const quorix::ServerSettings settings = quorix::EnsureMailboxKey(settingsPath);
  std::error_code ec;
  const bool fresh = !quorix::IsPostgresTarget(db) && !std::filesystem::exists(db, ec);
  std::unique_ptr<quorix::Database> database = quorix::OpenDatabase(db);
  // A new database file is private to the service that owns its folder.
  if (fresh) quorix::MakePrivateFile(db);
  // On an existing database only the migrations it lacks run; each one is named.
  for (const quorix::Migration& m : quorix::Migrate(*database))
    std::printf("applied migration %d: %s\n", m.version, m.description);
  // Rows written before the relations held may break them: each relation they break is named.
  for (const quorix::BrokenRelation& broken : quorix::FindBrokenRelations(*database))
    std::printf("%s\n", quorix::DescribeBrokenRelation(broken).c_str());
  // Those mended since are checked and marked valid.
  for (const quorix::RelationDef* r : quorix::ValidateRelations(*database))
    std::printf("relation %s validated\n", r->name.c_str());
  std::printf("schema version %d\n", quorix::SchemaVersion(*database));
  if (demo) {
    const quorix::DemoOptions options;
    quorix::SeedDemo(*database, settings, options);
    std::printf("demo data loaded; user %s, password %s\n", options.user.c_str(),
                options.password.c_str());
  }
  return 0;
}

}  // namespace qz
