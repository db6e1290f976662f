// "BuscarPathProgramaArreglo" (a program's launch text from GN_PROGR) and "Generic" (the
// registry of named server functions).
#include "platform/error.h"
#include "platform/text.h"
#include "platform/url_scramble.h"
#include "server/methods/methods.h"
#include "server/server_connection.h"
#include "server/sql_text.h"
#include "server/web_sign_in.h"

namespace quorix::methods {

namespace {

using ServerFunction = Variant (*)(ServerConnection& c, const std::vector<Variant>& inputs,
                                   std::string& error, std::vector<Variant>& outputs);

Variant VersionFunction(ServerConnection&, const std::vector<Variant>&, std::string&,
                        std::vector<Variant>& out) {
  out.push_back(Variant(std::string(ApplicationServer::Version())));
  return Variant(0);
}

Variant ServerDateFunction(ServerConnection& c, const std::vector<Variant>&, std::string&,
                           std::vector<Variant>& out) {
  out.push_back(Variant(c.Server().Now()));
  return Variant(0);
}

// The values follow the error text in Generic's output in this order: user, company, program.
// Adding one before the end would shift the positions a client reads.
Variant SessionFunction(ServerConnection& c, const std::vector<Variant>&, std::string&,
                        std::vector<Variant>& out) {
  const Session& s = c.RequireSession();
  out.push_back(Variant(s.user));
  out.push_back(Variant(s.company));
  out.push_back(Variant(s.program));
  return Variant(0);
}

// The highest number of a form's notes, among the notes of every user, personal ones included
// (which the user cannot see): a new note takes the next. [form name] -> [number, Null for none].
Variant HighestNoteFunction(ServerConnection& c, const std::vector<Variant>& in, std::string&,
                            std::vector<Variant>& out) {
  c.RequireSession();
  if (in.empty()) throw Error("Falta el nombre de la forma de la nota");
  ConnectionPool::Lease db = c.Server().Pool().Acquire();
  const QueryResult r = db->Query("SELECT MAX(RMT_NOTA) FROM GN_NOTAS WHERE FOR_NOTA = ?",
                                  {Variant(VarToStr(in[0]))});
  out.push_back(r.rows.empty() ? Variant::Null() : r.rows[0][0]);
  return Variant(0);
}

// QCardo's web address signs its page in with a one-time token of the asking session, added to
// the scrambled parameter the panel completes: the address never carries a password.
std::string WithWebToken(ServerConnection& c, const std::string& program, std::string launch) {
  const size_t k = FindText(launch, "K=");
  if (!sqltext::EqualsNoCase(program, "QCardo") || k == std::string::npos ||
      UpperCase(launch).find("HTTP") == std::string::npos)
    return launch;
  std::string plain = DesencriptarURL(launch.substr(k + 2));
  if (!plain.empty()) plain += "&";
  plain += std::string(kWebTokenKey) + "=" + IssueWebToken(c.Server(), c.RequireSession());
  return launch.substr(0, k + 2) + EncriptarUrl(plain);
}

struct NamedFunction {
  const char* name;
  ServerFunction function;
};

const NamedFunction kFunctions[] = {
    {"Version", &VersionFunction},
    {"FechaServidor", &ServerDateFunction},
    {"Sesion", &SessionFunction},
    {"MaximoNota", &HighestNoteFunction},
};

}  // namespace

Variant BuscarPathProgramaArreglo(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("BuscarPathProgramaArreglo", args, 5);
  std::string program = sqltext::Trim(VarToStr(Element(args[0], 0)));
  if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
    program = program.substr(1, program.size() - 2);
  ConnectionPool::Lease db = c.Server().Pool().Acquire();
  const QueryResult r =
      db->Query("SELECT COD_PROG, RUT_PROG FROM GN_PROGR WHERE UPPER(COD_PROG) = UPPER(?)",
                {Variant(program)});
  if (r.rows.empty() || VarToStr(r.rows[0][1]).empty())
    throw Error("El programa " + program + " no está registrado en el servidor");
  // The session text of the second argument carries the password: it is not used or kept.
  const std::string code = sqltext::Trim(VarToStr(r.rows[0][0]));
  args[4] = VarArrayOf(
      {Variant(WithWebToken(c, code, sqltext::Trim(VarToStr(r.rows[0][1]))) + "," + code)});
  return Variant(0);
}

// The first argument is the function name, or an array of the name followed by its inputs. The
// second is overwritten with the error text followed by the outputs.
Variant Generic(ServerConnection& c, std::vector<Variant>& args) {
  RequireArgs("Generic", args, 2);
  const std::string name = VarToStr(Element(args[0], 0));
  std::vector<Variant> inputs;
  if (args[0].IsArray()) {
    const auto& items = args[0].AsArray().Items();
    // An array holding just the name leaves the inputs empty, and the size test also keeps begin()
    // + 1 within an empty array.
    if (items.size() > 1) inputs.assign(items.begin() + 1, items.end());
  }
  for (const NamedFunction& f : kFunctions) {
    if (!sqltext::EqualsNoCase(f.name, name)) continue;
    std::string error;
    std::vector<Variant> outputs;
    Variant status;
    // An Error becomes status 1 with its text, so the client still gets a filled second argument;
    // other exception types pass through.
    try {
      status = f.function(c, inputs, error, outputs);
    } catch (const Error& e) {
      status = Variant(1);
      error = e.what();
    }
    // The error text takes the first place even on success, when it is empty, so Version yields an
    // empty text and then the version, with status 0.
    outputs.insert(outputs.begin(), Variant(error));
    args[1] = VarArrayOf(std::move(outputs));
    return status;
  }
  args[1] = VarArrayOf({Variant("Función remota desconocida: " + name)});
  return Variant(1);
}

}  // namespace quorix::methods
