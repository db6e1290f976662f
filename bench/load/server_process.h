#pragma once
// ServerProcess: the application server as a child process (`qz serve`) on a free loopback
// port, for the load and fault runs: started, killed, restarted, and measured from outside
// (resident memory and open descriptors from /proc).

#include <sys/types.h>

#include <string>
#include <vector>

namespace quorix::load {

class ServerProcess {
 public:
  // `qz` is the qz binary; `db` a SQLite path or a PostgreSQL connection string; `home` the
  // QUORIX_HOME of the server (its settings file lives there). Does not start yet.
  ServerProcess(std::string qz, std::string db, std::string home, std::string asOf = {});
  ~ServerProcess();  // SIGKILLs a server still running
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Adds "key = value" to the server's settings file (appserver.ini in its home), read at the next
  // Start.
  void AddSetting(const std::string& key, const std::string& value) const;
  // Serves HTTPS with this certificate and key from the next Start on.
  void UseTls(std::string cert, std::string key) {
    tlsCert_ = std::move(cert);
    tlsKey_ = std::move(key);
  }
  // Starts `qz serve` on 127.0.0.1 and a free port (the same one again after a stop or a kill)
  // and waits until it prints its address.
  // Throws std::runtime_error when it exits or prints something else.
  void Start();
  // SIGTERM and wait (a clean stop); SIGKILL and wait (a crash).
  void Stop();
  void Kill();
  bool Running() const { return pid_ > 0; }

  int Port() const { return port_; }
  std::string Address() const;  // "127.0.0.1:PORT", or "https://127.0.0.1:PORT" with TLS
  pid_t Pid() const { return pid_; }
  // VmRSS in KiB and the number of open descriptors of the running server.
  long RssKiB() const;
  int OpenDescriptors() const;
  // The open descriptors that are TCP sockets: the listening socket and the client connections
  // (a PostgreSQL pool's Unix sockets are not counted).
  int OpenSockets() const;

 private:
  void Wait();

  std::string qz_, db_, home_, asOf_, tlsCert_, tlsKey_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace quorix::load
