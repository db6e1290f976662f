// qz seed --db PATH|URL [--demo] [--schema-only] [--settings FILE]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "command_line.h"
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
  bool demo = false, schemaOnly = false;
  const char* usage =
      "usage: qz seed --db PATH|postgresql://... [--demo] [--schema-only] [--settings FILE]";
  CommandLine line("seed", usage);
  line.Option("--db", db);
  line.Option("--settings", settingsPath);
  line.Flag("--demo", demo);
  line.Flag("--schema-only", schemaOnly);
  line.NameUnknownOptions(false);
  line.Parse(args);
  // The later of --demo and --schema-only counts.
  if (demo && schemaOnly)
    demo = std::find(args.rbegin(), args.rend(), "--demo") <
           std::find(args.rbegin(), args.rend(), "--schema-only");
  if (!line.Operands().empty())
    throw quorix::Error("qz seed: unknown option " + line.Operands()[0]);
  if (db.empty()) throw quorix::Error(usage);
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
