#pragma once
// The server methods clients call by name, and helpers shared by their implementations.

#include <string>
#include <vector>

#include "platform/variant.h"

namespace quorix {

class ServerConnection;

using MethodHandler = Variant (*)(ServerConnection& connection, std::vector<Variant>& args);

struct MethodEntry {
  const char* name;
  MethodHandler handler;
  bool needsSession;
  // A write: called with a request id, it is recorded with its answer and applied once.
  bool appliesOnce = false;
};

// The method of that name (case-insensitive, as late binding is), or nullptr.
const MethodEntry* FindMethod(const std::string& name);

namespace methods {

Variant ProgramLogin(ServerConnection& c, std::vector<Variant>& args);
Variant SetAppserver(ServerConnection& c, std::vector<Variant>& args);
Variant BuscarFechaServidor(ServerConnection& c, std::vector<Variant>& args);
Variant ActualizarSalidas(ServerConnection& c, std::vector<Variant>& args);
Variant AsignaEmpresa(ServerConnection& c, std::vector<Variant>& args);
Variant EjecutarSQL(ServerConnection& c, std::vector<Variant>& args);
Variant Procedimientos(ServerConnection& c, std::vector<Variant>& args);
Variant BuscarPathProgramaArreglo(ServerConnection& c, std::vector<Variant>& args);
Variant Generic(ServerConnection& c, std::vector<Variant>& args);
// Ends the connection's session (the client is done with it); nothing when there is none.
Variant CerrarSesion(ServerConnection& c, std::vector<Variant>& args);

// Throws Error unless the call has at least `count` arguments.
void RequireArgs(const std::string& method, const std::vector<Variant>& args, size_t count);
// Element `index` of an argument that is an array, or the argument itself when it is not an
// array and index is 0; Empty when missing.
Variant Element(const Variant& arg, int index);

}  // namespace methods
}  // namespace quorix
