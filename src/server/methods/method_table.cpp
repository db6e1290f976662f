#include "server/methods/methods.h"

#include "platform/error.h"
#include "server/sql_text.h"

namespace quorix {

namespace {

const MethodEntry kMethods[] = {
    {"ProgramLogin", &methods::ProgramLogin, false, false},
    // Called right after connecting, before the login: it only records the connection kind.
    {"Set_Appserver", &methods::SetAppserver, false, false},
    {"BuscarFechaServidor", &methods::BuscarFechaServidor, true, false},
    {"ActualizarSalidas", &methods::ActualizarSalidas, true, false},
    {"AsignaEmpresa", &methods::AsignaEmpresa, true, false},
    {"EjecutarSQL", &methods::EjecutarSQL, true, true},
    {"Procedimientos", &methods::Procedimientos, true, false},
    {"BuscarPathProgramaArreglo", &methods::BuscarPathProgramaArreglo, true, false},
    {"Generic", &methods::Generic, true, false},
    // Sent by a client when it closes: the session and what the server keeps for it go at once.
    {"CerrarSesion", &methods::CerrarSesion, false, false},
};

}  // namespace

const MethodEntry* FindMethod(const std::string& name) {
  for (const MethodEntry& m : kMethods)
    if (sqltext::EqualsNoCase(m.name, name)) return &m;
  return nullptr;
}

namespace methods {

void RequireArgs(const std::string& method, const std::vector<Variant>& args, size_t count) {
  if (args.size() < count)
    throw Error("El método " + method + " espera " + std::to_string(count) + " argumentos");
}

Variant Element(const Variant& arg, int index) {
  if (arg.IsArray()) {
    const VariantArray& a = arg.AsArray();
    const int i = a.LowBound() + index;
    if (i > a.HighBound()) return Variant();
    return a[i];
  }
  return index == 0 ? arg : Variant();
}

}  // namespace methods
}  // namespace quorix
