/*
 * Plays scripted rows and values back to the panel logic and logs what was asked. The two open
 * calls log their statement and turn the row lists into packets, while the three value getters
 * build a key and share one lookup. Commands are logged in call order and answer with the outcome
 * the test has set beforehand.
 */
#include "fake_panel_source.h"

#include "platform/error.h"

namespace quorix::testing {
namespace {

// Field names and row values are matched by position, so both must keep the same order of nine
// columns. In the last one variables carry their module and indicators the fixed text "A+B".
DataPacket Paquete(const std::vector<FilaFuente>& filas, bool variables) {
  DataPacket p;
  const std::vector<std::string> names =
      variables
          ? std::vector<std::string>{"COD_VARI", "NOM_VARI", "TFR_MEDI", "FRE_MEDI", "VAR_MENU",
                                     "MET_MINI", "MET_SATI", "NAT_VARI", "INI_MODU"}
          : std::vector<std::string>{"COD_INDI", "NOM_INDI", "TFR_MEDI", "FRE_MEDI", "IND_MENU",
                                     "MET_MINI", "MET_SATI", "NAT_INDI", "FOR_VARI"};
  for (const std::string& n : names) p.fields.push_back(FieldDef{n});
  for (const FilaFuente& f : filas) {
    p.rows.push_back({Variant(f.codigo), Variant(f.nombre), Variant("M"), Variant(1), Variant("S"),
                      f.metMini, f.metSati, f.naturaleza, variables ? f.modulo : Variant("A+B")});
  }
  return p;
}

}  // namespace

DataPacket FakePanelSource::AbrirVariables(const std::string& statement) {
  sentencias.push_back(statement);
  return Paquete(variables, true);
}

DataPacket FakePanelSource::AbrirIndicadores(const std::string& statement) {
  sentencias.push_back(statement);
  return Paquete(indicadores, false);
}

Variant FakePanelSource::Leer(const std::string& key) {
  // Logged before the hook runs, so a hook that switches the company does not alter this entry.
  // Values the hook changes are still seen by the lookup below.
  empresasLeidas.push_back(empresa);
  if (alLeer) alLeer();
  const auto it = valores.find(key);
  return it == valores.end() ? Variant::Null() : it->second;
}

Variant FakePanelSource::GetValorVariable(const std::string& code, const std::string& which) {
  return Leer("V:" + code + ":" + which);
}

Variant FakePanelSource::GetValorIndicador(const std::string& code, const std::string& which) {
  return Leer("I:" + code + ":" + which);
}

Variant FakePanelSource::GetValorOnLine(const std::string& type, const std::string& code,
                                        const std::string&) {
  return Leer("O" + type + ":" + code);
}

int FakePanelSource::EjecutarSQL(Variant& input, Variant&, std::string& error) {
  llamadas.push_back("EjecutarSQL:" + input.AsArray()[0].AsString());
  error = errorBorrado;
  return resultadoBorrado;
}

void FakePanelSource::ActualizarSalidas(std::string& program) {
  llamadas.push_back("ActualizarSalidas:" + program);
  if (fallaSalidas) throw Error("server gone");
}

std::string FakePanelSource::ParametroHost(int index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  return index >= 0 && static_cast<size_t>(index) < parametros.size() ? parametros[index] : "";
}

}  // namespace quorix::testing
