#pragma once
// The call of a named function of the application server through its one dispatch method
// "Generic": the function name and the inputs go out as one variant array, the answer comes back
// as [error text, outputs...].

#include <string>

#include "platform/variant.h"

namespace quorix {

class IAppServer;
class SDCOMConnection;

// Calls `FunctionName` with the elements of `pDataIn` (nothing when it is not a non-empty array)
// and returns the status "Generic" returned. `pDataOut` receives the answer's outputs (an empty
// array when there are none) and `pStError` its error text. Never throws: a failure gives 1 and,
// unless the server already sent a text, "Error al llamar la función remota '<name>'", CR LF,
// "Error: " and the failure's message.
int ExecRemoteFunctionTS(SDCOMConnection& DCOMConn, const std::string& FunctionName,
                         const Variant& pDataIn, Variant& pDataOut, std::string& pStError);
// The same on a server interface (the generic remote-server base class).
int ExecRemoteFunctionTS(IAppServer& DCOMConn, const std::string& FunctionName,
                         const Variant& pDataIn, Variant& pDataOut, std::string& pStError);

}  // namespace quorix
