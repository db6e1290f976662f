// qz serve --db PATH|URL --listen 127.0.0.1:PORT [--tls-cert F --tls-key F] [--as-of DATETIME]
#include "commands.h"
#include "platform/error.h"

namespace qz {

int Serve(const Args&) { throw quorix::Error("qz serve: the network listener is not built yet"); }

}  // namespace qz
