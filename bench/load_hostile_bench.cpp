// The application server on loopback against hostile clients, each case beside its peer in the
// same run: a normal client's session (login, twenty reads, end) alone, then the same while
// eight clients keep failing logins for an unknown user (with the real doubling delays), and
// while fourteen connections send the start of a request and then nothing. The ratio to the
// peer is what the attackers cost a normal user. Every case stops by itself.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "data/wire_codec.h"
#include "network/network_app_server.h"
#include "platform/error.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/listener.h"
#include "server/migrations.h"
#include "server/secrets.h"
#include "server/user_admin.h"

namespace quorix {
namespace {

std::vector<Variant> LoginArgs(const std::string& user, const std::string& password) {
  return {VarArrayOf({Variant("bench"), Variant(user), Variant(password), Variant("C"), Variant(1),
                      Variant("QZelmi"), Variant("127.0.0.1"), Variant("DCOM")}),
          Variant(VariantArray(0, -1)), Variant(std::string())};
}

// A small database and a server listening on loopback, for the whole run.
class HostileBed {
 public:
  HostileBed() {
    path_ = (std::filesystem::temp_directory_path() /
             ("quorix-hostile-bench-" + std::to_string(getpid()) + ".sqlite"))
                .string();
    std::filesystem::remove(path_);
    {
      std::unique_ptr<Database> db = OpenDatabase(path_);
      Migrate(*db);
      db->Execute(
          "INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, EMP_DEFA) VALUES (1, 'B', 'Bench', 'S')");
      for (int i = 0; i < 200; ++i)
        db->Execute("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL) VALUES (1, ?, 'Empleado')",
                    {Variant(i)});
      AddUser(*db, "ANA", "Ana", "clave-ana-1", HashCost::Minimal);
      GrantCompany(*db, "ANA", 1, "C", "SSSSSNNNN");
    }
    ServerSettings settings;
    settings.hashCost = HashCost::Minimal;
    server_ = std::make_unique<ApplicationServer>(path_, settings);
    ListenerOptions options;
    options.port = 0;
    listener_ = std::make_unique<Listener>(*server_, options);
    port_ = listener_->Start();
  }
  ~HostileBed() {
    listener_.reset();
    server_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  ApplicationServer& Server() { return *server_; }
  int Port() const { return port_; }

 private:
  std::string path_;
  std::unique_ptr<ApplicationServer> server_;
  std::unique_ptr<Listener> listener_;
  int port_ = 0;
};

HostileBed& Bed() {
  static HostileBed bed;
  return bed;
}

// What a normal user does: a session with twenty reads, ended.
void NormalSession(const std::string& address) {
  NetworkAppServer client(address);
  auto args = LoginArgs("ANA", "clave-ana-1");
  if (client.CallMethod("ProgramLogin", args).AsInteger() != 0) throw Error("bench: login failed");
  for (int i = 0; i < 20; ++i)
    client.GetRecords("DtsPTemporal", "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE", {});
}

void BM_NormalSession(benchmark::State& state) {
  const std::string address = Bed().Address();
  for (auto _ : state) NormalSession(address);
}

// Binds a client socket to 127.0.0.2, so that attackers are another address than the user.
bool FromSecondAddress(socket_t fd) {
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
  return ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0;
}

// Eight clients failing logins without pause for as long as the case runs, each over its own
// connection, speaking the server's protocol directly.
void BM_NormalSessionDuringFailedLogins(benchmark::State& state) {
  const std::string address = Bed().Address();
  std::atomic<bool> stop{false};
  std::atomic<long> attempts{0};
  std::vector<std::thread> attackers;
  const std::string body = wire::EncodeRequest(
      wire::CallRequest{"ProgramLogin", LoginArgs("NOBODY", "wrong-password"), {}});
  for (int i = 0; i < 8; ++i) {
    attackers.emplace_back([&] {
      httplib::Client http("127.0.0.1", Bed().Port());
      http.set_socket_options([](socket_t fd) { FromSecondAddress(fd); });
      http.set_keep_alive(true);
      while (!stop) {
        if (http.Post("/rpc", body, "application/cbor")) ++attempts;
      }
    });
  }
  for (auto _ : state) NormalSession(address);
  stop = true;
  for (auto& t : attackers) t.join();
  state.counters["failed_logins"] = static_cast<double>(attempts);
}

int SlowConnection(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  FromSecondAddress(fd);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  const std::string start =
      "POST /rpc HTTP/1.1\r\nHost: x\r\nContent-Type: application/cbor\r\nContent-Length: 100\r\n\r\n";
  ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
  return fd;
}

// Fourteen connections that send headers and never their body, from another address, opened
// again as the server drops them, by a thread of their own for as long as the case runs.
void BM_NormalSessionDuringSlowClients(benchmark::State& state) {
  const std::string address = Bed().Address();
  const int port = Bed().Port();
  std::atomic<bool> stop{false};
  std::atomic<long> opened{0};
  std::thread slow([&] {
    std::vector<pollfd> fds(14);
    for (pollfd& p : fds) p = {SlowConnection(port), POLLIN, 0};
    char buffer[512];
    while (!stop) {
      if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
      for (pollfd& p : fds) {
        if (p.revents == 0) continue;
        if (p.fd >= 0 && ::recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue;
        if (p.fd >= 0) ::close(p.fd);
        p.fd = SlowConnection(port);
        ++opened;
      }
    }
    for (const pollfd& p : fds)
      if (p.fd >= 0) ::close(p.fd);
  });
  for (auto _ : state) NormalSession(address);
  stop = true;
  slow.join();
  state.counters["slow_connections"] = static_cast<double>(opened + 14);
}

// The resident memory of the process, in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// What a session costs the server while its client keeps it open and idle: 300 sessions, each
// after a login and the reads of a session, held on the server's own connection objects.
void BM_IdleSessionMemory(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::unique_ptr<IAppServer>> sessions;
    const double before = ResidentBytes();
    for (int i = 0; i < 300; ++i) {
      sessions.push_back(Bed().Server().Connect());
      auto args = LoginArgs("ANA", "clave-ana-1");
      sessions.back()->CallMethod("ProgramLogin", args);
      for (int k = 0; k < 5; ++k)
        sessions.back()->GetRecords(
            "DtsPTemporal",
            "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL > " + std::to_string(k), {});
    }
    state.counters["bytes_per_idle_session"] = (ResidentBytes() - before) / 300.0;
  }
}

BENCHMARK(BM_IdleSessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalSession)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NormalSessionDuringFailedLogins)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NormalSessionDuringSlowClients)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints each case's ratio to the normal session alone.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const double t = r.GetAdjustedRealTime();
      if (r.benchmark_name() == "BM_NormalSession/min_time:2.000")
        peer_ = t;
      else if (peer_ > 0)
        std::printf("  %s: %.2fx the normal session alone\n", r.benchmark_name().c_str(),
                    t / peer_);
    }
  }

 private:
  double peer_ = 0;
};

}  // namespace
}  // namespace quorix

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quorix::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
