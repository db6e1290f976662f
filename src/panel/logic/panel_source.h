#pragma once
// IPanelSource: what the panel window needs of its data module: the rows of its two statements,
// the value getters, the online calculation run, the two server methods it calls and the session
// values. The session's data module implements it; tests script it.

#include <string>

#include "data/data_packet.h"
#include "platform/variant.h"

namespace quorix {

class IPanelSource {
 public:
  virtual ~IPanelSource() = default;

  // Replaces the statement of the variable dataset (QryVariables) by `statement`, opens it and
  // returns its rows. Throws the dataset's or the server's Error.
  virtual DataPacket AbrirVariables(const std::string& statement) = 0;
  // The same on the indicator dataset (QryIndicador).
  virtual DataPacket AbrirIndicadores(const std::string& statement) = 0;

  // The latest ("U") or the previous (any other text) history value of a variable or an
  // indicator of the current company: a number, 0 when there is none, or null. Throw the
  // server's Error.
  virtual Variant GetValorVariable(const std::string& code, const std::string& which) = 0;
  virtual Variant GetValorIndicador(const std::string& code, const std::string& which) = 0;
  // The value of the last online calculation for type "V" or "I", or null. Throws the
  // server's Error.
  virtual Variant GetValorOnLine(const std::string& type, const std::string& code,
                                 const std::string& which) = 0;
  // A load of the whole grid asks the values of every row between these two calls; the source
  // may read them all at once at the start, provided every getter still answers what it would
  // answer alone. `onLine` tells whether the snapshot values will be asked. EndLoad also ends
  // a load that failed. By default nothing is read ahead.
  virtual void BeginLoad(bool onLine) { (void)onLine; }
  virtual void EndLoad() {}
  // One online calculation run that fills the snapshot. Throws what the calculation throws.
  virtual void CalcularDatos() = 0;

  // The server method "EjecutarSQL": `input` is a variant array (the statement first), `output`
  // an empty array; returns the method's status (1 = failure, with the reason in `error`).
  // Throws Error when the call itself fails.
  virtual int EjecutarSQL(Variant& input, Variant& output, std::string& error) = 0;
  // The server method "ActualizarSalidas" with the program name. Throws Error on failure.
  virtual void ActualizarSalidas(std::string& program) = 0;

  // The application-wide current company code. Setting it changes the company of the server's
  // session too; throws the server's Error (a company the user has no rights to) with the code
  // unchanged.
  virtual int CodigoEmpresa() const = 0;
  virtual void SetCodigoEmpresa(int code) = 0;
  // The session user code (gStCodiUsua) and the program name (gStNombProg).
  virtual std::string CodigoUsuario() const = 0;
  virtual std::string NombrePrograma() const = 0;
  // The host process's command-line parameter at `index` (0 is the program), "" when missing.
  virtual std::string ParametroHost(int index) const = 0;
};

}  // namespace quorix
