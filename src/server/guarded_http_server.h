#pragma once
// The HTTP server of the listener, guarded against clients that hold it up: the TLS handshake
// and every request (headers and body) must be done whole within a time limit, a read that waits
// too long for the next bytes ends the connection, one address holds at most a few connections,
// and the last free worker serves connections one request at a time, so that a new client always
// finds a worker.

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace quorix {

struct ConnectionLimits {
  int workers = 64;           // threads serving connections
  int perAddress = 16;        // connections served at once for one client address
  int idleReadSeconds = 5;    // a read that gets no byte for this long ends the connection
  int requestSeconds = 30;    // the whole of one request: headers and body
  int keepAliveSeconds = 5;   // how long a kept connection waits for its next request
  int writeSeconds = 30;      // a reply the client does not read for this long is dropped
  int handshakeSeconds = 10;  // the whole TLS handshake of a new connection
  int keepAliveRequests = 1000;
};

// Called with the worker thread whose client closed its connection while its request was being
// answered, so that what the request waits for can be cancelled.
using ClientGone = std::function<void(std::thread::id worker)>;

// A plain HTTP server, or HTTPS when `tlsCert` and `tlsKey` are given (nullptr when they cannot
// be loaded).
std::unique_ptr<httplib::Server> MakeGuardedServer(const ConnectionLimits& limits,
                                                   const std::string& tlsCert,
                                                   const std::string& tlsKey,
                                                   ClientGone clientGone = {});

}  // namespace quorix
