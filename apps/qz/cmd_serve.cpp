// qz serve --db PATH|URL --listen 127.0.0.1:PORT [--tls-cert F --tls-key F] [--as-of DATETIME]
//          [--settings FILE]
// Runs the application server until SIGINT or SIGTERM. Also the whole of qz-appserver.
#include <signal.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/listener.h"
#include "server/server_settings.h"
#include "server/sql_text.h"

namespace qz {

namespace {

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int Serve(const Args& args) {
  const char* usage =
      "usage: serve --db PATH|postgresql://... --listen 127.0.0.1:PORT [--tls-cert F --tls-key F] "
      "[--as-of DATETIME] [--settings FILE]";
  std::string db, listen = "127.0.0.1:8211", settingsPath = quorix::DefaultSettingsPath(), asOf;
  quorix::ListenerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) throw quorix::Error(usage);
      return args[++i];
    };
    const std::string& a = args[i];
    if (a == "--db") db = next();
    else if (a == "--listen") listen = next();
    else if (a == "--tls-cert") options.tlsCert = next();
    else if (a == "--tls-key") options.tlsKey = next();
    else if (a == "--as-of") asOf = next();
    else if (a == "--settings") settingsPath = next();
    else throw quorix::Error(usage);
  }
  if (db.empty()) throw quorix::Error(usage);
  const size_t colon = listen.rfind(':');
  if (colon == std::string::npos) throw quorix::Error("--listen needs HOST:PORT");
  options.host = listen.substr(0, colon);
  if (options.host.size() > 2 && options.host.front() == '[') options.host = options.host.substr(1, options.host.size() - 2);
  options.port = quorix::StrToInt(listen.substr(colon + 1));

  quorix::ServerSettings settings = quorix::LoadServerSettings(settingsPath);
  options.limits.workers = settings.workers;
  options.limits.perAddress = settings.connectionsPerAddress;
  if (!asOf.empty()) {
    quorix::TDateTime t;
    if (!quorix::sqltext::ParseDateTime(asOf, t)) t = quorix::ParseDateTime(asOf);
    settings.asOf = t;
  }
  // Signals are taken by this thread only; the server's threads never see them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  quorix::ApplicationServer server(db, std::move(settings));
  quorix::Listener listener(server, options);
  const int port = listener.Start();
  if (!IsLoopback(options.host) && !listener.UsesTls())
    std::fprintf(stderr, "warning: listening on %s without TLS; passwords travel in clear\n", options.host.c_str());
  std::printf("qz-appserver listening on %s://%s:%d\n", listener.UsesTls() ? "https" : "http", options.host.c_str(), port);
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stop, &sig);
  listener.Stop();
  return 0;
}

}  // namespace qz
