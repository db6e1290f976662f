#pragma once
// MasterGraphs: the charts of a master form through the helper library QOprGrafica: the
// toolbar button "Cubo / Gráficas" and "&Insertar" of the tools menu's "&Graficas" generate a
// chart of the main dataset, a saved graph's row opens it, "E&ditar" and "&Eliminar" manage the
// saved graphs; the graph list of the menu is read again after each of them. The library is
// loaded on first use and kept; an export it lacks makes the action do nothing.

#include <QObject>
#include <string>

namespace quorix {

class TfrmFormaMaestro;

class MasterGraphs : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLibrary = "QOprGrafica";
  static constexpr const char* kMissingLibrary =
      "No se ha sido posible cargar la librería Gráficos: QOprGrafica.dll.";

  // Wires the form's button and menu items; owned by the form.
  explicit MasterGraphs(TfrmFormaMaestro& form);

  // The helper library's name ("QOprGrafica", lib + name + ".so").
  std::string library = kLibrary;

  // The actions. Each throws Error(kMissingLibrary) when the library cannot be loaded, and the
  // server's Error when the graph list cannot be read again; the cursor is restored in every case.
  void SpdBttnGraphClick();
  void AbrirGrafica(const std::string& caption);
  void EditarGraficas();
  void EliminarGraficas();

 private:
  // The export `name` of the library (nullptr when it lacks it). Throws Error(kMissingLibrary).
  void* Export(const char* name) const;
  void* Connection() const;
  void RebuildGraphList();

  TfrmFormaMaestro& form_;
};

}  // namespace quorix
