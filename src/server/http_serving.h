#pragma once
// Starting an HTTP server of the HTTP library: binding its address and serving it on a thread of
// its own.

#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace quorix {

// Binds `http` to `host` and `port` (any free port when `port` is 0) and returns the port. Throws
// Error "No se pudo escuchar en HOST[:PORT]" when the address cannot be bound.
int BindHttpServer(httplib::Server& http, const std::string& host, int port);

// Serves the bound `http` on a new thread, which ends when the server is stopped. Returns once the
// server accepts connections (or has already ended): a stop before that would be lost and its
// join would wait for ever.
std::thread ServeOnThread(httplib::Server& http);

}  // namespace quorix
