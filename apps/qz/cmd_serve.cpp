// qz serve [--db PATH|URL] [--listen HOST:PORT] [--tls-cert F --tls-key F] [--as-of DATETIME]
//          [--log-level LEVEL] [--settings FILE]
// Runs the application server until SIGINT or SIGTERM. Also the whole of qz-appserver. Each
// option given on the command line wins over the same setting of the settings file.
#include <malloc.h>
#include <signal.h>
#include <string.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "platform/error.h"
#include "platform/log.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/listener.h"
#include "server/request_log.h"
#include "server/server_settings.h"
#include "server/serving_lock.h"
#include "server/sql_text.h"
#include "web/indicator_pages.h"

namespace qz {

namespace {

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The certificate and key are read now, so that a wrong path stops the start with its setting.
void RequireReadable(const std::string& path, const std::string& setting) {
  std::ifstream in(path);
  if (!in) throw quorix::Error("No se puede leer " + setting + " " + path + ": " + strerror(errno));
}

}  // namespace

int Serve(const Args& args) {
  const char* usage =
      "usage: serve [--db PATH|postgresql://...] [--listen HOST:PORT] [--tls-cert F --tls-key F] "
      "[--as-of DATETIME] [--log-level error|warning|info|debug] [--settings FILE]";
  std::optional<std::string> db, listen, tlsCert, tlsKey, asOf, logLevel;
  std::string settingsPath = quorix::DefaultSettingsPath();
  CommandLine line("serve", usage);
  line.Option("--db", db);
  line.Option("--listen", listen);
  line.Option("--tls-cert", tlsCert);
  line.Option("--tls-key", tlsKey);
  line.Option("--as-of", asOf);
  line.Option("--log-level", logLevel);
  line.Option("--settings", settingsPath);
  line.Parse(args);
  if (!line.Operands().empty()) line.Refuse();

  quorix::ServerSettings settings = quorix::LoadServerSettings(settingsPath);
  if (db) settings.database = *db;
  if (listen) settings.listen = *listen;
  if (tlsCert) settings.tlsCert = *tlsCert;
  if (tlsKey) settings.tlsKey = *tlsKey;
  if (logLevel) settings.logLevel = quorix::ParseLogLevel(*logLevel);
  if (asOf) settings.asOf = quorix::ParseAsOf(*asOf);
  if (settings.database.empty())
    throw quorix::Error("Falta la base de datos: indique --db o database en " + settingsPath);
  const quorix::ListenAddress address =
      quorix::ParseListenAddress(settings.listen, listen ? "--listen" : "listen");
  if (settings.tlsCert.empty() != settings.tlsKey.empty())
    throw quorix::Error("tls_cert y tls_key van juntos: indique los dos o ninguno");
  if (!settings.tlsCert.empty()) {
    RequireReadable(settings.tlsCert, tlsCert ? "--tls-cert" : "tls_cert");
    RequireReadable(settings.tlsKey, tlsKey ? "--tls-key" : "tls_key");
  }
  quorix::SetLogLevel(settings.logLevel);

  quorix::ListenerOptions options;
  options.host = address.host;
  options.port = address.port;
  options.tlsCert = settings.tlsCert;
  options.tlsKey = settings.tlsKey;
  options.limits.workers = settings.workers;
  options.limits.perAddress = settings.connectionsPerAddress;
  options.limits.handshakeSeconds = settings.tlsHandshakeSeconds;
  options.stopGraceSeconds = settings.stopGraceSeconds;
  options.maxRequestMemoryBytes = static_cast<uint64_t>(settings.requestMemoryMb) << 20;
  options.maxRequestsMemoryBytes = static_cast<uint64_t>(settings.allRequestsMemoryMb) << 20;
  const std::string target = settings.database;

  // Signals are taken by this thread only; the server's threads never see them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  std::optional<quorix::ServingLock> serving;
  if (!quorix::IsPostgresTarget(target)) serving.emplace(target);
  quorix::Log(quorix::LogLevel::Info, "start",
              {{"version", quorix::ApplicationServer::Version()},
               {"database", quorix::RedactTarget(target)},
               {"settings", settingsPath}});
  // Blocks of a quarter of a megabyte and more (long statements, their answers, large requests)
  // are mapped on their own and go back to the system when freed: left to the allocator's own
  // threshold, which grows with what was freed, they stay in the heap of each worker thread.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  quorix::ApplicationServer server(target, std::move(settings));
  // QCardo's indicator pages ("Ver Indicadores") are served on the same port.
  options.web = quorix::IndicatorPages(server);
  quorix::Listener listener(server, options);
  const int port = listener.Start();
  const std::string url =
      std::string(listener.UsesTls() ? "https" : "http") + "://" +
      (options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host) +
      ":" + std::to_string(port);
  quorix::Log(quorix::LogLevel::Info, "listening", {{"address", url}});
  if (!IsLoopback(options.host) && !listener.UsesTls())
    quorix::Log(quorix::LogLevel::Warning, "insecure-listen",
                {{"address", url}, {"message", "sin TLS las claves viajan en claro"}});
  std::printf("qz-appserver listening on %s\n", url.c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stop, &sig);
  quorix::Log(quorix::LogLevel::Info, "stop",
              {{"signal", sigabbrev_np(sig) ? sigabbrev_np(sig) : "?"}});
  listener.Stop();
  return 0;
}

}  // namespace qz
