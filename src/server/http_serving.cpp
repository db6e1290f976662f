/*
 * Splits startup in two, binding and then listening, so that a failed bind throws before any
 * thread exists.
 */
#include "server/http_serving.h"

#include <httplib.h>

#include <atomic>
#include <memory>

#include "platform/error.h"

namespace quorix {

int BindHttpServer(httplib::Server& http, const std::string& host, int port) {
  if (port == 0) {
    const int bound = http.bind_to_any_port(host);
    if (bound < 0) throw Error("No se pudo escuchar en " + host);
    return bound;
  }
  if (!http.bind_to_port(host, port))
    throw Error("No se pudo escuchar en " + host + ":" + std::to_string(port));
  return port;
}

std::thread ServeOnThread(httplib::Server& http) {
  // Shared ownership, because the thread usually sets it long after this function has returned.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([&http, ended] {
    http.listen_after_bind();
    *ended = true;
  });
  while (!http.is_running() && !*ended) std::this_thread::yield();
  // Without the flag, a listen that fails at once would leave this spinning for ever.
  return thread;
}

}  // namespace quorix
