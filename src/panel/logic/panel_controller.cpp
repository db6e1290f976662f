#include "panel/logic/panel_controller.h"

#include <algorithm>
#include <utility>

#include "panel/logic/panel_rules.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Position of a field in a packet, or -1.
int Campo(const DataPacket& packet, const std::string& name) {
  for (size_t i = 0; i < packet.fields.size(); ++i) {
    if (packet.fields[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Resolves the column names once, so a missing column throws before any row is read. The field
// argument of Valor is a position in the names list, not in the packet. Only a reference is held,
// so the packet must outlive the reader.
class Lector {
 public:
  Lector(const DataPacket& packet, std::initializer_list<const char*> names) : packet_(packet) {
    for (const char* n : names) {
      const int i = Campo(packet, n);
      if (i < 0) throw DatabaseError(std::string("Field '") + n + "' not found");
      index_.push_back(i);
    }
  }
  const Variant& Valor(size_t row, size_t field) const {
    return packet_.rows[row][static_cast<size_t>(index_[field])];
  }

 private:
  const DataPacket& packet_;
  std::vector<int> index_;
};

// A value as the model keeps it: a float, or null.
Variant Valor(const Variant& v) {
  if (v.IsEmptyOrNull()) return Variant::Null();
  return Variant(v.AsDouble());
}

}  // namespace

PanelController::PanelController(IPanelSource& source, IPanelView& view, NumberFormat formato)
    : source_(source), view_(view), formato_(std::move(formato)) {}

void PanelController::Ejecutar(const std::function<void()>& action) {
  if (ocupado_) {
    pendientes_.push_back(action);
    return;
  }
  ocupado_ = true;
  try {
    action();
    while (!pendientes_.empty()) {
      // Taken off the queue before it runs, since the action may itself add to the queue.
      const std::function<void()> next = std::move(pendientes_.front());
      pendientes_.pop_front();
      next();
    }
  } catch (...) {
    pendientes_.clear();
    // Without this reset every later action would be queued and never run.
    ocupado_ = false;
    throw;
  }
  ocupado_ = false;
  // Callbacks run with ocupado_ false, so one that calls Ejecutar starts its action at once.
  while (!ocupado_ && !alTerminar_.empty()) {
    const std::function<void()> callback = std::move(alTerminar_.front());
    alTerminar_.pop_front();
    callback();
  }
}

void PanelController::AlTerminar(const std::function<void()>& callback) {
  if (ocupado_) {
    alTerminar_.push_back(callback);
  } else {
    callback();
  }
}

void PanelController::FormShow() {
  ModoYCarga();
  BorrarSnapshot();
}

void PanelController::ModoYCarga() {
  const bool online = source_.ParametroHost(4) == "ONLINE";
  if (online) CalcularDatos();
  CargarModo(online);
}

void PanelController::CargarModo(bool online) {
  const bool antes = onLine_;
  onLine_ = online;
  try {
    CargarDatos();
  } catch (...) {
    onLine_ = antes;  // the grid kept its values, and the mode with them
    throw;
  }
  MostrarModo();
}

void PanelController::MostrarModo() {
  // The button offers the other values; the window says which it shows.
  view_.CaptionOnLine(onLine_ ? "Historicos" : "En Linea");
  view_.TextoValores(onLine_ ? "Valores en l\u00ednea" : "Valores hist\u00f3ricos");
}

void PanelController::CalcularDatos() {
  // The snapshot keeps the rows of every run of the session until it is emptied, and its readers
  // take the first row of a code: the rows of an earlier run, of this company or of another,
  // would answer for this one.
  BorrarSnapshot();
  source_.CalcularDatos();
}

void PanelController::BorrarSnapshot() {
  Variant entrada = VarArrayOf({Variant("DELETE FROM IG_HISTT")});
  Variant salida = VarArrayOf({});
  std::string error;
  // A result of 1 means failure; the text left in error then goes into the exception.
  if (source_.EjecutarSQL(entrada, salida, error) == 1) {
    throw Error("Error borrando registros en IG_HISTT " + error);
  }
}

void PanelController::CargarDatos() {
  modelo_.FArDatos().clear();
  view_.MostrarCarga();
  // The source may read every row's values at once; they are forgotten when the load ends.
  struct LoadScope {
    IPanelSource& source;
    ~LoadScope() { source.EndLoad(); }
  };
  source_.BeginLoad(onLine_);
  // Built after BeginLoad returns, so EndLoad runs on every exit from here on, also when a row
  // throws, but not when BeginLoad itself fails.
  const LoadScope scope{source_};
  CargarVariables();
  CargarIndicadores();
  modelo_.OrdenarDatos(PanelModel::kComparacion);
  CargarGrilla();
  view_.OcultarCarga();
}

template <typename Fill>
void PanelController::CargarFilas(const DataPacket& packet, Fill fill) {
  view_.IniciarCarga(static_cast<int>(packet.rows.size()));
  for (size_t row = 0; row < packet.rows.size(); ++row) {
    // The row is added only once fill returns, so an exception leaves the earlier rows complete.
    modelo_.FArDatos().push_back(fill(row));
    view_.AvanzarCarga();
    view_.ProcesarMensajes();
  }
}

TDato PanelController::Fila(const char* tipo, const std::string& codigo, const Variant& nombre,
                            const Variant& metMini, const Variant& metSati,
                            const Variant& naturaleza) {
  TDato d;
  d.TipIndi = tipo;
  d.CodIndi = codigo;
  d.NomIndi = VarToStr(nombre);
  d.MetMini = metMini;
  d.MetSati = metSati;
  d.NatIndi = naturaleza;
  // Online: the snapshot's value against the latest history; else the latest two of history.
  const bool variable = d.TipIndi == "V";
  auto historia = [&](const char* which) {
    return Valor(variable ? source_.GetValorVariable(codigo, which)
                          : source_.GetValorIndicador(codigo, which));
  };
  // With history values 10 then 12 and a snapshot of 15, online compares 15 with 12; otherwise 12
  // is compared with 10.
  if (onLine_) {
    d.ValActu = Valor(source_.GetValorOnLine(tipo, codigo, "U"));
    d.ValAnte = historia("U");
  } else {
    d.ValActu = historia("U");
    d.ValAnte = historia("A");
  }
  return d;
}

void PanelController::CargarVariables() {
  const DataPacket packet =
      source_.AbrirVariables(SentenciaVariables(source_.CodigoUsuario(), source_.CodigoEmpresa()));
  const Lector q(packet, {"COD_VARI", "NOM_VARI", "MET_MINI", "MET_SATI", "NAT_VARI", "INI_MODU"});
  CargarFilas(packet, [&](size_t row) {
    TDato d = Fila("V", VarToStr(q.Valor(row, 0)), q.Valor(row, 1), q.Valor(row, 2),
                   q.Valor(row, 3), q.Valor(row, 4));
    d.IniModi = VarToStr(q.Valor(row, 5));
    // The comparison comes first because it also yields the effective nature that the status below
    // is rated with.
    const ComparacionVariable c = CompararVariable(d.ValActu, d.ValAnte, d.NatIndi);
    d.IndComp = c.codigo;
    d.IndEsta = EstatusVariable(d.ValActu, c.naturaleza, d.MetSati, d.MetMini);
    return d;
  });
}

void PanelController::CargarIndicadores() {
  const DataPacket packet = source_.AbrirIndicadores(
      SentenciaIndicadores(source_.CodigoUsuario(), source_.CodigoEmpresa()));
  const Lector q(packet, {"COD_INDI", "NOM_INDI", "MET_MINI", "MET_SATI", "NAT_INDI"});
  CargarFilas(packet, [&](size_t row) {
    TDato d = Fila("I", VarToStr(q.Valor(row, 0)), q.Valor(row, 1), q.Valor(row, 2),
                   q.Valor(row, 3), q.Valor(row, 4));
    d.IndComp = CompararIndicador(d.ValActu, d.ValAnte, d.NatIndi);
    d.IndEsta = EstatusIndicador(d.ValActu, d.MetSati, d.MetMini);
    return d;
  });
}

void PanelController::CargarGrilla() {
  const std::vector<FilaGrilla> filas = modelo_.Grilla(formato_);
  view_.EscribirGrilla(filas);
  // Column 0 starts with the row type, so the first row decides this state; an empty grid leaves
  // it as it was.
  if (!filas.empty()) view_.HabilitarGraf(PrimerCaracter(filas.front()[0]) == "I");
  view_.HabilitarComparar(modelo_.HayMarcados());
}

void PanelController::OrdenarPorColumna(int column) {
  modelo_.OrdenarDatos(PanelModel::ClaveDeColumna(column));
  CargarGrilla();
}

void PanelController::MarcarComparacion(size_t index, bool marcado) {
  modelo_.MarcarComparacion(index, marcado);
}

void PanelController::xpBtnOnLineClick() {
  // "Historicos" shows the history values; "En Linea" recalculates and shows the online ones.
  if (!onLine_) CalcularDatos();
  CargarModo(!onLine_);
}

void PanelController::xpButton2Click() {
  if (onLine_) CalcularDatos();
  CargarDatos();
}

void PanelController::CBEmpresasChange(const std::string& codigo) {
  source_.SetCodigoEmpresa(StrToInt(codigo));
  ModoYCarga();
}

void PanelController::FormClose() {
  try {
    // A local copy, since ActualizarSalidas takes a modifiable reference.
    std::string programa = source_.NombrePrograma();
    source_.ActualizarSalidas(programa);
  } catch (...) {
    // The exit report is best effort: a server that is gone must not keep the window open.
  }
}

}  // namespace quorix
