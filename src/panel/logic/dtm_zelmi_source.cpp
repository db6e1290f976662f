/*
 * Adapts the data module, its server connection and the application object to the interface the
 * panel loads from. Most calls forward directly; the two statements share Abrir, which copies a
 * dataset into a packet, and the server methods carry their in/out parameters through an argument
 * vector.
 */
#include "panel/logic/dtm_zelmi_source.h"

#include "data/field.h"
#include "platform/command_line.h"
#include "session/application.h"
#include "session/company_change.h"

namespace quorix {

DtmZelmiPanelSource::DtmZelmiPanelSource(TDtmZelmi& dtm, TApplication& app, std::string programa,
                                         std::function<std::string(int)> parametroHost)
    : dtm_(dtm),
      app_(app),
      programa_(std::move(programa)),
      parametroHost_(std::move(parametroHost)) {
  // Calling an empty std::function throws, so the default is put in place before ParametroHost can
  // be used.
  if (!parametroHost_) parametroHost_ = [](int index) { return ParamStr(index); };
}

DataPacket DtmZelmiPanelSource::Abrir(SClientDataSet& dataset, const std::string& statement) {
  dataset.Close();
  dataset.SQL().SetText(statement);
  dataset.Open();
  DataPacket packet;
  packet.fields = dataset.FieldDefs();
  std::vector<TField*> fields;
  // Looked up once in the order of packet.fields, so value i of each row belongs to field i; the
  // same field objects are read again as the cursor moves.
  for (const FieldDef& def : packet.fields) fields.push_back(&dataset.FieldByName(def.name));
  for (dataset.First(); !dataset.Eof(); dataset.Next()) {
    std::vector<Variant> row;
    row.reserve(fields.size());
    for (TField* f : fields) row.push_back(f->Value());
    packet.rows.push_back(std::move(row));
  }
  return packet;
}

DataPacket DtmZelmiPanelSource::AbrirVariables(const std::string& statement) {
  return Abrir(dtm_.QryVariables(), statement);
}

DataPacket DtmZelmiPanelSource::AbrirIndicadores(const std::string& statement) {
  return Abrir(dtm_.QryIndicador(), statement);
}

Variant DtmZelmiPanelSource::GetValorVariable(const std::string& code, const std::string& which) {
  return dtm_.GetValorVariable(code, which);
}

Variant DtmZelmiPanelSource::GetValorIndicador(const std::string& code, const std::string& which) {
  return dtm_.GetValorIndicador(code, which);
}

Variant DtmZelmiPanelSource::GetValorOnLine(const std::string& type, const std::string& code,
                                            const std::string& which) {
  return dtm_.GetValorOnLine(type, code, which);
}

// Paired with EndLoad, which PanelController calls from a scope's destructor, so the prefetched
// values are dropped even when a load throws.
void DtmZelmiPanelSource::BeginLoad(bool onLine) { dtm_.PrefetchValues(onLine); }

void DtmZelmiPanelSource::EndLoad() { dtm_.DropPrefetchedValues(); }

void DtmZelmiPanelSource::CalcularDatos() { dtm_.CalcularDatos(); }

int DtmZelmiPanelSource::EjecutarSQL(Variant& input, Variant& output, std::string& error) {
  std::vector<Variant> args{input, output, Variant(error)};
  const Variant result = dtm_.DCOMCnction().AppServer().CallMethod("EjecutarSQL", args);
  // The call works on the copies in args, so what it leaves there has to be copied back to the
  // caller's variables.
  input = args[0];
  output = args[1];
  error = VarToStr(args[2]);
  // A null or empty result counts as 0; PanelController treats 1 as a failed statement and adds
  // the error text to its exception.
  return result.IsEmptyOrNull() ? 0 : result.AsInteger();
}

void DtmZelmiPanelSource::ActualizarSalidas(std::string& program) {
  std::vector<Variant> args{Variant(program)};
  dtm_.DCOMCnction().AppServer().CallMethod("ActualizarSalidas", args);
  program = VarToStr(args[0]);
}

int DtmZelmiPanelSource::CodigoEmpresa() const { return app_.Tag(); }

// The panel's next statements pick up the company through CodigoEmpresa, which reads the
// application's Tag on each call.
void DtmZelmiPanelSource::SetCodigoEmpresa(int code) {
  ChangeCompany(app_, dtm_.DCOMCnction().AppServer(), code);
}

std::string DtmZelmiPanelSource::CodigoUsuario() const { return dtm_.CodigoUsuario(); }

std::string DtmZelmiPanelSource::NombrePrograma() const { return programa_; }

std::string DtmZelmiPanelSource::ParametroHost(int index) const { return parametroHost_(index); }

}  // namespace quorix
