#include "host/zelmi_panel_source.h"

#include "data/field.h"
#include "host/application.h"
#include "host/session_start.h"

namespace quorix {

ZelmiPanelSource::ZelmiPanelSource(TApplication& app, TDtmZelmiSession& session)
    : app_(app), session_(session) {}

DataPacket ZelmiPanelSource::Abrir(SClientDataSet& dataset, const std::string& statement) {
  dataset.Close();
  dataset.SQL().SetText(statement);
  dataset.Open();
  DataPacket packet;
  packet.fields = dataset.FieldDefs();
  for (dataset.First(); !dataset.Eof(); dataset.Next()) {
    std::vector<Variant> row;
    row.reserve(packet.fields.size());
    for (const FieldDef& def : packet.fields) row.push_back(dataset.FieldByName(def.name).Value());
    packet.rows.push_back(std::move(row));
  }
  return packet;
}

DataPacket ZelmiPanelSource::AbrirVariables(const std::string& statement) {
  return Abrir(session_.QryVariables(), statement);
}

DataPacket ZelmiPanelSource::AbrirIndicadores(const std::string& statement) {
  return Abrir(session_.QryIndicador(), statement);
}

Variant ZelmiPanelSource::GetValorVariable(const std::string& code, const std::string& which) {
  return session_.GetValorVariable(code, which);
}

Variant ZelmiPanelSource::GetValorIndicador(const std::string& code, const std::string& which) {
  return session_.GetValorIndicador(code, which);
}

Variant ZelmiPanelSource::GetValorOnLine(const std::string& type, const std::string& code,
                                         const std::string& which) {
  return session_.GetValorOnLine(type, code, which);
}

void ZelmiPanelSource::CalcularDatos() { session_.CalcularDatos(); }

int ZelmiPanelSource::EjecutarSQL(Variant& input, Variant& output, std::string& error) {
  std::vector<Variant> args{input, output, Variant(error)};
  const Variant result = session_.DCOMCnction().AppServer().CallMethod("EjecutarSQL", args);
  input = args[0];
  output = args[1];
  error = VarToStr(args[2]);
  return result.AsInteger();
}

void ZelmiPanelSource::ActualizarSalidas(std::string& program) {
  std::vector<Variant> args{Variant(program)};
  session_.DCOMCnction().AppServer().CallMethod("ActualizarSalidas", args);
  program = VarToStr(args[0]);
}

int ZelmiPanelSource::CodigoEmpresa() const { return app_.Tag(); }

void ZelmiPanelSource::SetCodigoEmpresa(int code) {
  app_.SetTag(code);
  session_.SetCodEmpr(code);
}

std::string ZelmiPanelSource::CodigoUsuario() const { return session_.gStCodiUsua; }

std::string ZelmiPanelSource::NombrePrograma() const { return session_.gStNombProg; }

std::string ZelmiPanelSource::ParametroHost(int index) const {
  return session_.HostArgument(index);
}

}  // namespace quorix
