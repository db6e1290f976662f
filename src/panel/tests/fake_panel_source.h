#pragma once
// A scripted data module for the panel logic tests: permitted rows, history and snapshot
// values by code, and a record of what the panel asked.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "panel/logic/panel_source.h"
#include "panel/logic/panel_view.h"

namespace quorix::testing {

// One permitted variable or indicator: code, name, nature, goals, module.
struct FilaFuente {
  std::string codigo;
  std::string nombre;
  Variant naturaleza;
  Variant metMini;
  Variant metSati;
  Variant modulo;
};

class FakePanelSource : public IPanelSource {
 public:
  std::vector<FilaFuente> variables, indicadores;
  // Values by "V:CODE:U" / "I:CODE:A" for the history, "OV:CODE" / "OI:CODE" for the snapshot.
  std::map<std::string, Variant> valores;
  int empresa = 1;
  std::string usuario = "ana";
  std::string programa = "QZelmi";
  std::vector<std::string> parametros = {"menu", "a", "b", "c"};
  int resultadoBorrado = 0;
  std::string errorBorrado;
  bool fallaSalidas = false;
  // Called by every getter, before it answers (a click arriving in the middle of a load).
  std::function<void()> alLeer;

  std::vector<std::string> sentencias;
  std::vector<std::string> llamadas;  // "CalcularDatos", "EjecutarSQL:<statement>", ...
  std::vector<int> empresasLeidas;    // the company of every getter call

  DataPacket AbrirVariables(const std::string& statement) override;
  DataPacket AbrirIndicadores(const std::string& statement) override;
  Variant GetValorVariable(const std::string& code, const std::string& which) override;
  Variant GetValorIndicador(const std::string& code, const std::string& which) override;
  Variant GetValorOnLine(const std::string& type, const std::string& code,
                         const std::string& which) override;
  void CalcularDatos() override { llamadas.push_back("CalcularDatos"); }
  int EjecutarSQL(Variant& input, Variant& output, std::string& error) override;
  void ActualizarSalidas(std::string& program) override;
  int CodigoEmpresa() const override { return empresa; }
  void SetCodigoEmpresa(int code) override { empresa = code; }
  std::string CodigoUsuario() const override { return usuario; }
  std::string NombrePrograma() const override { return programa; }
  std::string ParametroHost(int index) const override;

 private:
  Variant Leer(const std::string& key);
};

// A view that records what the logic shows.
class RecordingView : public IPanelView {
 public:
  std::vector<FilaGrilla> filas;
  bool cargaVisible = false;
  int maximo = -1, posicion = 0;
  bool graf = false, comparar = true;
  std::string caption;
  std::string valores;  // which values the grid holds, as the window says it
  int escrituras = 0;
  std::function<void()> alProcesar;

  void MostrarCarga() override { cargaVisible = true; }
  void IniciarCarga(int m) override {
    maximo = m;
    posicion = 0;
  }
  void AvanzarCarga() override { ++posicion; }
  void OcultarCarga() override { cargaVisible = false; }
  void ProcesarMensajes() override {
    if (alProcesar) alProcesar();
  }
  void EscribirGrilla(const std::vector<FilaGrilla>& rows) override {
    filas = rows;
    ++escrituras;
  }
  void HabilitarGraf(bool e) override { graf = e; }
  void HabilitarComparar(bool e) override { comparar = e; }
  void CaptionOnLine(const std::string& c) override { caption = c; }
  void TextoValores(const std::string& t) override { valores = t; }
};

}  // namespace quorix::testing
