#pragma once
// IAppServer: everything a client asks of the application server. One object is one client
// connection with its own session; the in-process bridge and the network transport both
// implement it, so client code never knows which one it talks to.

#include <string>
#include <vector>

#include "data/data_packet.h"
#include "platform/variant.h"

namespace quorix {

class IAppServer {
 public:
  virtual ~IAppServer() = default;

  // Opens a provider's dataset: `commandText` replaces the provider's own statement (the server
  // decides whether and how to run it), `params` bind its ":name" markers. Throws Error with the
  // server's message when the server refuses or the statement fails.
  virtual DataPacket GetRecords(const std::string& provider, const std::string& commandText,
                                const std::vector<ParamValue>& params) = 0;

  // Applies pending changes to the provider's main table in one transaction. `commandText` is
  // the statement the rows were read with. Returns the refused records (at most maxErrors + 1
  // when maxErrors >= 0, after which the transaction is rolled back; -1 = no limit, the accepted
  // records are kept). Throws Error when the request as a whole is refused.
  virtual std::vector<UpdateError> ApplyUpdates(const std::string& provider,
                                                const std::string& commandText, const Delta& delta,
                                                int maxErrors) = 0;

  // Calls a server method by name, late-bound. `args` are passed by reference: the method may
  // replace any of them (out and in/out arguments). Returns the method's result (Empty when it
  // has none). Throws Error with the server's message for an unknown method, a call without a
  // live session (every method but "ProgramLogin" needs one), or a transport failure.
  virtual Variant CallMethod(const std::string& method, std::vector<Variant>& args) = 0;
};

}  // namespace quorix
