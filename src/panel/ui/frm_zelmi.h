#pragma once
// TFrmZelmi: the panel window of variables and indicators: a borderless modal window with the
// company list, the grid of the user's permitted variables and indicators, the legend and the
// buttons. The decisions are PanelController's; the window lays out, paints and forwards.
//
// The window's class name "Panel de Variables Indicadores" is its object name and, on X11, its
// WM_WINDOW_ROLE, by which other programs find it (xdotool search --role). WM_CLASS names the
// whole process, which belongs to the host program, so the panel leaves it alone.

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <functional>
#include <string>
#include <vector>

#include "panel/logic/panel_controller.h"
#include "panel/logic/panel_source.h"
#include "panel/logic/panel_view.h"
#include "platform/prompt.h"
#include "widgets/ui/window_drag.h"

class QProgressBar;
class QToolButton;
class QLabel;

namespace quorix {

class PanelLegend;
class TPanelGrid;
class TQxCmbCodigo;
class TxpButton;

class TFrmZelmi : public QDialog, public IPanelView {
  Q_OBJECT

 public:
  static constexpr const char* kClaseVentana = "Panel de Variables Indicadores";
  // The restore request (the first user message number plus 4096).
  static constexpr int kRestoreRequest = 5120;

  // The window over the session's data module. Nothing is loaded before it is shown.
  explicit TFrmZelmi(IPanelSource& source, QWidget* parent = nullptr);
  ~TFrmZelmi() override;

  // The region of a window of this size: a rectangle with corner ellipses of 18 x 18.
  static QRegion RegionRedondeada(const QSize& size);

  TQxCmbCodigo* CBEmpresas() const { return cbEmpresas_; }
  TPanelGrid* SGVaria() const { return sgVaria_; }
  TxpButton* xpButton2() const { return xpButton2_; }
  TxpButton* xpBtnOnLine() const { return xpBtnOnLine_; }
  TxpButton* xpBtnComparar() const { return xpBtnComparar_; }
  TxpButton* xpBtnGraf() const { return xpBtnGraf_; }
  QToolButton* SpeedButton1() const { return speedButton1_; }
  QProgressBar* PBCarga() const { return pbCarga_; }
  PanelController& Logica() { return logica_; }

  // Which values the grid holds, online or history, as the top bar says it.
  QLabel* LblValores() const { return lblValores_; }
  bool DatosOnLine() const { return logica_.OnLine(); }
  // The data rows (1-based grid rows) whose comparison check is set.
  std::vector<int> FilasComparacion() const;

  // Who shows a failure of a handler (not owned); a message box with the error icon when none.
  void SetPrompt(IPrompt* prompt) { prompt_ = prompt; }
  // The language of the texts the window sets while it runs (the mode button, the values label,
  // the painted title, the legend, the grid's headers and their hints): each Spanish text goes
  // through `translate`. The texts shown are translated again at once.
  void SetTranslation(std::function<std::string(const std::string&)> translate);

  // The handlers of the window, public so that the session and the tests can drive them.
  void FormShow();
  void CBEmpresasChange();
  void xpBtnOnLineClick();
  void xpButton2Click();
  void SGVariaMouseDown(int column, int row);
  void SGVariaMouseUp(int column, int row);
  void SGVariaMouseMove(int column, int row, const QPoint& globalPos);
  void SGVariaSelectCell(int column, int row);
  void Image1MouseDown(const QPoint& pos, const QPoint& globalPos);
  void SpeedButton1Click();
  // Brings the application back: restores a minimised window, else raises it.
  void RestoreRequest();

  // IPanelView
  void MostrarCarga() override;
  void IniciarCarga(int maximum) override;
  void AvanzarCarga() override;
  void OcultarCarga() override;
  void ProcesarMensajes() override;
  void EscribirGrilla(const std::vector<FilaGrilla>& rows) override;
  void HabilitarGraf(bool enabled) override;
  void HabilitarComparar(bool enabled) override;
  void CaptionOnLine(const std::string& caption) override;
  void TextoValores(const std::string& text) override;

 signals:
  // "C&omparar" and "&Ver Indicadores" were clicked (the chart windows and the web graph).
  void CompararClick();
  void VerIndicadoresClick();

 public slots:
  void done(int result) override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateParams();
  void Manejar(const std::function<void()>& action);
  // A text the window sets, in the window's language.
  QString Text(const std::string& spanish) const;

  IPanelSource& source_;
  PanelController logica_;
  IPrompt* prompt_ = nullptr;
  TQxCmbCodigo* cbEmpresas_ = nullptr;
  TPanelGrid* sgVaria_ = nullptr;
  TxpButton* xpButton2_ = nullptr;
  TxpButton* xpBtnOnLine_ = nullptr;
  TxpButton* xpBtnComparar_ = nullptr;
  TxpButton* xpBtnGraf_ = nullptr;
  QToolButton* speedButton1_ = nullptr;
  QProgressBar* pbCarga_ = nullptr;
  QLabel* lblValores_ = nullptr;
  QWidget* image1_ = nullptr;
  PanelLegend* legend_ = nullptr;
  std::function<std::string(const std::string&)> translate_;
  // The Spanish texts last set on the mode button and the values label.
  std::string captionOnLine_ = "&Historicos";
  std::string textoValores_;
  bool mostrado_ = false;
  WindowDrag arrastre_{*this};
};

}  // namespace quorix
