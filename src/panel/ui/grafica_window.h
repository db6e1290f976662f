#pragma once
// TFrmGrafica: the chart kind chooser of the comparison window: six pictures of chart kinds,
// a navy frame around the chosen one, "&Aceptar" (result 1) and "&Cancelar" (result 2).
// The choice is GraficaSeleccion's; the window draws it.

#include <QDialog>
#include <array>

#include "panel/logic/grafica_logic.h"

class QLabel;

namespace quorix {

class TxpButton;

class TFrmGrafica : public QDialog {
  Q_OBJECT

 public:
  // The result of "&Aceptar" and "&Cancelar".
  static constexpr int kAceptar = 1;
  static constexpr int kCancelar = 2;

  explicit TFrmGrafica(QWidget* parent = nullptr);
  ~TFrmGrafica() override;

  // A click on the picture with that component name ("Img1" to "Img6").
  void Img4Click(const QString& componente);

  int16_t FSelGrafica() const { return seleccion_.FSelGrafica(); }
  const GraficaSeleccion& Seleccion() const { return seleccion_; }
  // Img1 ... Img6 and Sh1 ... Sh6 by number (1 to 6).
  QLabel* Img(int numero) const { return imgs_.at(numero - 1); }
  QWidget* Sh(int numero) const { return shs_.at(numero - 1); }
  TxpButton* xpButton1() const { return xpButton1_; }
  TxpButton* xpButton2() const { return xpButton2_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MostrarMarcos();

  GraficaSeleccion seleccion_;
  std::array<QLabel*, 6> imgs_{};
  std::array<QWidget*, 6> shs_{};
  TxpButton* xpButton1_ = nullptr;
  TxpButton* xpButton2_ = nullptr;
};

}  // namespace quorix
