/*
 * Builds the panel window at fixed pixel positions and stands between the user and the controller
 * logica_. The handlers that load, sort or change mode run their controller call through Manejar,
 * which turns a failure into a message; the controller answers through the IPanelView methods near
 * the end, which only touch widgets. Loading starts from a zero timer after the first show, and
 * events are processed while it runs, so done() has to postpone a close that arrives in the
 * middle. Texts are kept in Spanish and translated at the moment they are set.
 */
#include "panel/ui/frm_zelmi.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <cmath>

#include "panel/logic/panel_rules.h"
#include "panel/ui/panel_grid.h"
#include "panel/ui/panel_legend.h"
#include "panel/ui/panel_pictures.h"
#include "platform/failure_text.h"
#include "widgets/ui/qx_cmb_codigo.h"
#include "widgets/ui/window_picture.h"
#include "widgets/ui/window_placement.h"
#include "widgets/ui/xp_button.h"
#include "widgets/ui/xp_button_glyphs.h"

namespace quorix {
namespace {

// Indexed by grid column, like kHints below, so both tables must keep the same order. Column 8
// ("Cm") holds the comparison tick as "S" or "N".
const char* const kCabeceras[TPanelGrid::kColumnas] = {"Variables", "MM", "MS",  "VA", "VA",
                                                       "Com",       "%",  "Est", "Cm", "Md"};
const char* const kHints[TPanelGrid::kColumnas] = {"Nombre Variable/Indicador",
                                                   "Meta M\u00ednima",
                                                   "Meta Satisfactoria",
                                                   "Valor Anterior",
                                                   "Valor Actual",
                                                   "Comparaci\u00f3n al Valor Anterior",
                                                   "Porcentaje de Comparaci\u00f3n",
                                                   "Estatus",
                                                   "Gr\u00e1fica de Comparaci\u00f3n",
                                                   "M\u00f3dulo"};

// A panel of the window: its colour, and the background picture at an offset as its lowest
// child.
QWidget* Panel(QWidget* parent, const QRect& geometry, const QPoint& offsetFondo, QWidget** image) {
  auto* panel = new QWidget(parent);
  panel->setGeometry(geometry);
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, PanelColors::PanelBack());
  panel->setPalette(pal);
  // Made on the first call and shared by all the panels, so the picture is painted once.
  static const QImage fondo = BackgroundPicture();
  auto* label = new QLabel(panel);
  label->setPixmap(QPixmap::fromImage(fondo));
  // The label has the full size of the picture and the panel clips it; the negative offset picks
  // the part that shows. With (-2, -327) the bottom bar starts at column 2, row 327 of the
  // picture.
  label->setGeometry(QRect(offsetFondo, fondo.size()));
  label->lower();
  if (image) *image = label;
  return panel;
}

// Sizes are in pixels, not points, because the whole layout is in fixed pixels and the text must
// not grow with the screen's DPI.
QFont Fuente(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

}  // namespace

// logica_ receives this window as its view before any widget pointer is set, so its constructor
// must not call a view method; those dereference the widgets created in the body below.
TFrmZelmi::TFrmZelmi(IPanelSource& source, QWidget* parent)
    : QDialog(parent), source_(source), logica_(source, *this) {
  CreateParams();
  setWindowTitle(QStringLiteral("QUORIX HR - Panel de Variables/Indicadores"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);
  setFont(Fuente(11));
  setFixedSize(710, 420);
  CentreBeforeShowing(*this);

  // Top bar: title picture (drag area), close button, decoration, company list.
  QWidget* panel2 = Panel(this, QRect(0, 0, 710, 60), QPoint(-4, 0), &image1_);
  panel2->setObjectName("Panel2");
  image1_->setObjectName("Image1");
  image1_->installEventFilter(this);
  speedButton1_ = new QToolButton(panel2);
  speedButton1_->setObjectName("SpeedButton1");
  speedButton1_->setGeometry(679, 5, 17, 17);
  speedButton1_->setText(QStringLiteral("X"));
  speedButton1_->setFont(Fuente(11, true));
  speedButton1_->setAutoRaise(true);
  speedButton1_->setFocusPolicy(Qt::NoFocus);
  speedButton1_->setStyleSheet(
      QStringLiteral("QToolButton { color: white; border: none; background: transparent; }"
                     "QToolButton:hover { background: rgba(255,255,255,60); border-radius: 3px; }"
                     "QToolButton:pressed { background: rgba(0,0,0,50); }"));
  connect(speedButton1_, &QToolButton::clicked, this, &TFrmZelmi::SpeedButton1Click);
  auto* image4 = new QLabel(panel2);
  image4->setObjectName("Image4");
  image4->setGeometry(528, 28, 34, 32);
  image4->setPixmap(QPixmap::fromImage(DecorationPicture()));
  cbEmpresas_ = new TQxCmbCodigo(panel2);
  cbEmpresas_->setObjectName("CBEmpresas");
  cbEmpresas_->setGeometry(8, 33, 505, 22);
  cbEmpresas_->setToolTip(QStringLiteral("Lista de Empresas"));
  cbEmpresas_->setStyleSheet(
      QStringLiteral("QComboBox { background: rgb(255,255,244); border: 1px solid rgb(38,99,146);"
                     " padding-left: 4px; combobox-popup: 0; }"
                     // The list keeps the current company readable: dark text, a blue highlight.
                     "QComboBox QAbstractItemView { background: white; color: black;"
                     " selection-background-color: rgb(38,99,146); selection-color: white; }"));
  // activated comes only from a choice by the user, so filling the list from code does not start a
  // company change. It also comes when the current company is picked again.
  connect(cbEmpresas_, &QComboBox::activated, this, [this](int) { CBEmpresasChange(); });
  lblValores_ = new QLabel(panel2);
  lblValores_->setObjectName("LblValores");
  lblValores_->setGeometry(566, 36, 136, 18);
  lblValores_->setFont(Fuente(11, true));
  lblValores_->setStyleSheet(
      QStringLiteral("QLabel { color: rgb(38,99,146); background: transparent; }"));

  // The grid.
  QWidget* pnlVariables = Panel(this, QRect(0, 60, 710, 259), QPoint(-2, -29), nullptr);
  pnlVariables->setObjectName("PnlVariables");
  sgVaria_ = new TPanelGrid(pnlVariables);
  sgVaria_->setGeometry(8, 1, 694, 255);
  sgVaria_->setFont(Fuente(11));
  connect(sgVaria_, &TPanelGrid::MouseDown, this, &TFrmZelmi::SGVariaMouseDown);
  connect(sgVaria_, &TPanelGrid::MouseUp, this, &TFrmZelmi::SGVariaMouseUp);
  connect(sgVaria_, &TPanelGrid::MouseMove, this, &TFrmZelmi::SGVariaMouseMove);
  connect(sgVaria_, &TPanelGrid::SelectCell, this, &TFrmZelmi::SGVariaSelectCell);

  // Bottom bar: progress, legend, buttons.
  QWidget* panel1 = Panel(this, QRect(0, 319, 710, 101), QPoint(-2, -327), nullptr);
  panel1->setObjectName("Panel1");
  pbCarga_ = new QProgressBar(panel1);
  pbCarga_->setObjectName("PBCarga");
  pbCarga_->setGeometry(9, 0, 693, 8);
  pbCarga_->setTextVisible(false);
  pbCarga_->setStyleSheet(QStringLiteral(
      "QProgressBar { background: rgb(255,255,244); border: 1px solid rgb(38,99,146); }"
      "QProgressBar::chunk { background: rgb(38,99,146); }"));
  pbCarga_->hide();
  auto* image9 = new QLabel(panel1);
  image9->setObjectName("Image9");
  image9->setGeometry(8, 13, 77, 73);
  legend_ = new PanelLegend(panel1);
  legend_->move(88, 14);

  auto boton = [&](const char* name, const QRect& g, const char* caption) {
    auto* b = new TxpButton(panel1);
    b->setObjectName(name);
    b->setGeometry(g);
    b->SetCaption(caption);
    return b;
  };
  xpButton2_ = boton("xpButton2", QRect(472, 21, 68, 25), "&Refrescar");
  xpBtnOnLine_ = boton("xpBtnOnLine", QRect(542, 21, 62, 25), "&Historicos");
  xpBtnComparar_ = boton("xpBtnComparar", QRect(606, 21, 95, 25), "C&omparar");
  xpBtnComparar_->SetGlyph(ComparisonGlyph());
  xpBtnComparar_->SetNumGlyph(2);
  xpBtnGraf_ = boton("xpBtnGraf", QRect(542, 53, 159, 26), "&Ver Indicadores");
  xpBtnGraf_->SetGlyph(WebGraphGlyph());
  xpBtnGraf_->SetNumGlyph(2);
  connect(xpButton2_, &TxpButton::OnClick, this, &TFrmZelmi::xpButton2Click);
  connect(xpBtnOnLine_, &TxpButton::OnClick, this, &TFrmZelmi::xpBtnOnLineClick);
  // This and the next connection join signal to signal: the window only passes the click on, and
  // whoever owns it opens the charts.
  connect(xpBtnComparar_, &TxpButton::OnClick, this, &TFrmZelmi::CompararClick);
  connect(xpBtnGraf_, &TxpButton::OnClick, this, &TFrmZelmi::VerIndicadoresClick);
}

TFrmZelmi::~TFrmZelmi() = default;

void TFrmZelmi::CreateParams() {
  setObjectName(QString::fromUtf8(kClaseVentana));
  setWindowRole(QString::fromUtf8(kClaseVentana));
}

// Builds the region from a full-width middle block plus one strip per pixel row of the rounded top
// and bottom. For 710 x 420 the block covers rows 9 to 410 and the strips add 0 to 8 and 411 to
// 419.
QRegion TFrmZelmi::RegionRedondeada(const QSize& size) {
  const int w = size.width(), h = size.height();
  constexpr double kRadio = 9;  // corner ellipses of 18 x 18
  // Below a height of 18 the block would get a negative height, so it is held at 0; the loop's y <
  // h then keeps the mirrored rows inside the window.
  QRegion region(0, static_cast<int>(kRadio), w, std::max(0, h - 2 * static_cast<int>(kRadio)));
  for (int y = 0; y < static_cast<int>(kRadio) && y < h; ++y) {
    // The distance is measured from the middle of the pixel row. Row 0 gives dy = 8.5 and 9 -
    // sqrt(81 - 72.25) = 6.04, an inset of 6; row 8 gives dy = 0.5 and an inset of 0, which meets
    // the block without a step.
    const double dy = kRadio - (y + 0.5);
    const int inset = static_cast<int>(std::lround(kRadio - std::sqrt(kRadio * kRadio - dy * dy)));
    region += QRegion(inset, y, w - 2 * inset, 1);
    region += QRegion(inset, h - 1 - y, w - 2 * inset, 1);
  }
  return region;
}

// Exceptions derived from std::exception stop here and become a message, because Qt does not
// support letting one escape from a slot or event handler. New handlers that can fail should go
// through here too.
void TFrmZelmi::Manejar(const std::function<void()>& action) {
  try {
    logica_.Ejecutar(action);
  } catch (const std::exception& e) {
    if (prompt_) {
      ShowFailure(*prompt_, e, windowTitle().toStdString());
    } else {
      QMessageBox::critical(this, windowTitle(), QString::fromUtf8(FailureText(e).c_str()));
    }
  }
}

std::vector<int> TFrmZelmi::FilasComparacion() const {
  std::vector<int> rows;
  // Row 0 is the header, so the data starts at 1. The result is in ascending grid order and is
  // empty when nothing is ticked.
  for (int r = 1; r < sgVaria_->RowCount(); ++r) {
    if (sgVaria_->Cells(8, r) == QLatin1String("S")) rows.push_back(r);
  }
  return rows;
}

void TFrmZelmi::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the window is shown again, for example after being hidden;
  // without this flag each one would start another load.
  if (mostrado_) return;
  mostrado_ = true;
  // The window appears first; the load runs right after, with its progress bar.
  QTimer::singleShot(0, this, &TFrmZelmi::FormShow);
}

void TFrmZelmi::FormShow() {
  setMask(RegionRedondeada(size()));
  // The headers are written here and not in the constructor, so a translation set between
  // construction and showing applies to them.
  for (int c = 0; c < TPanelGrid::kColumnas; ++c) {
    sgVaria_->SetCells(c, 0, Text(kCabeceras[c]));
  }
  Manejar([this] { logica_.FormShow(); });
  // A run that asks for a picture (the demo on a headless machine, the README's pictures) saves
  // the loaded panel and closes.
  if (const char* shot = std::getenv("QUORIX_PANEL_SCREENSHOT"); shot && *shot) {
    const QString path = QString::fromLocal8Bit(shot);
    // The path is captured by copy, so the callback does not depend on this scope. The window
    // closes whether or not the picture could be written.
    SaveWindowPicture(*this, path, [this, path](bool saved) {
      if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      close();
    });
  }
}

void TFrmZelmi::CBEmpresasChange() {
  const std::string codigo = cbEmpresas_->CodigoActual().toStdString();
  Manejar([this, codigo] { logica_.CBEmpresasChange(codigo); });
}

void TFrmZelmi::xpBtnOnLineClick() {
  Manejar([this] { logica_.xpBtnOnLineClick(); });
}

void TFrmZelmi::xpButton2Click() {
  Manejar([this] { logica_.xpButton2Click(); });
}

void TFrmZelmi::SGVariaMouseDown(int column, int row) {
  if (row == 0 && column >= 0) sgVaria_->SetHeaderLook(column, HeaderLook::kPressed);
}

void TFrmZelmi::SGVariaMouseUp(int column, int row) {
  if (column < 0 || row < 0) return;
  if (row == 0) {
    // The pressed look is taken back before sorting, so the header does not stay pressed if the
    // sort fails.
    sgVaria_->SetHeaderLook(column, HeaderLook::kNormal);
    Manejar([this, column] { logica_.OrdenarPorColumna(column); });
    return;
  }
  if (column != 8) return;
  // Anything other than "S" counts as not ticked, so the first click on such a cell ticks it.
  const bool marcado = sgVaria_->Cells(8, row) != QLatin1String("S");
  sgVaria_->SetCells(8, row, marcado ? QStringLiteral("S") : QStringLiteral("N"));
  // The controller counts data rows from 0: grid row 3 is its row 2. Row 0 and negative rows have
  // returned above, so the subtraction cannot wrap. Cell and controller must change together or
  // their ticks would disagree.
  logica_.MarcarComparacion(static_cast<size_t>(row - 1), marcado);
  sgVaria_->viewport()->update();
  // The button is enabled exactly when at least one row is ticked, so clearing the last tick
  // disables it again. The scan stops at the first "S".
  xpBtnComparar_->setEnabled(false);
  for (int r = 1; r < sgVaria_->RowCount(); ++r) {
    if (sgVaria_->Cells(8, r) == QLatin1String("S")) {
      xpBtnComparar_->setEnabled(true);
      break;
    }
  }
  xpBtnComparar_->update();
}

void TFrmZelmi::SGVariaMouseMove(int column, int row, const QPoint& globalPos) {
  if (row != 0 || column < 0) return;
  sgVaria_->SetHeaderLook(column, HeaderLook::kHover);
  const QString hint = Text(kHints[column]);
  // The current tooltip serves as the memory of the last hovered column, so the hint pops up on
  // entering another column and not on every mouse move.
  if (hint != sgVaria_->toolTip()) {
    sgVaria_->setToolTip(hint);
    QToolTip::showText(globalPos, hint, sgVaria_);
  }
}

// The chosen column does not matter: the button follows the text in column 0 of the row, and only
// a result of "I" enables it.
void TFrmZelmi::SGVariaSelectCell(int, int row) {
  xpBtnGraf_->setEnabled(PrimerCaracter(sgVaria_->Cells(0, row).toStdString()) == "I");
  xpBtnGraf_->update();
}

void TFrmZelmi::Image1MouseDown(const QPoint& pos, const QPoint& globalPos) {
  // Only rows 0 to 26 of the title picture start a drag; the company list begins lower, at 33.
  if (pos.y() > 26) return;
  arrastre_.Start(globalPos);
}

bool TFrmZelmi::eventFilter(QObject* watched, QEvent* event) {
  // Only events of the title picture reach the drag helper. One that it handles stops here; the
  // others take the normal path.
  if (watched == image1_ && arrastre_.HandleMouse(event, [this](const QMouseEvent& me) {
        Image1MouseDown(me.position().toPoint(), me.globalPosition().toPoint());
      })) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFrmZelmi::SpeedButton1Click() { close(); }

// The close button and the window system's close request both end here, since QDialog::close goes
// through reject() to done(). Returning without calling QDialog::done leaves the window open.
void TFrmZelmi::done(int result) {
  if (logica_.Ocupado()) {
    // Closing waits for the running load: the window closes as soon as it has finished.
    logica_.AlTerminar([this, result] {
      // The call is queued so that the load's own call stack has unwound before the window closes.
      // It enters done() again, which repeats the busy check and the close query. Qt drops the
      // queued call if the window is destroyed first.
      QMetaObject::invokeMethod(
          this, [this, result] { done(result); }, Qt::QueuedConnection);
    });
    return;
  }
  if (!logica_.FormCloseQuery()) return;
  // Runs before QDialog::done, which hides the window and emits finished, so listeners find the
  // controller already closed.
  logica_.FormClose();
  QDialog::done(result);
}

void TFrmZelmi::RestoreRequest() {
  QWidget* main = window();
  if (main->isMinimized()) {
    main->showNormal();
  } else {
    main->raise();
    main->activateWindow();
  }
}

bool TFrmZelmi::event(QEvent* event) {
  // 5120 lies between QEvent::User (1000) and QEvent::MaxUser (65535), so it does not collide with
  // Qt's own event types.
  if (event->type() == static_cast<QEvent::Type>(kRestoreRequest)) {
    RestoreRequest();
    return true;
  }
  return QDialog::event(event);
}

void TFrmZelmi::MostrarCarga() { pbCarga_->show(); }

void TFrmZelmi::IniciarCarga(int maximum) {
  // A range of 0 to 0 would turn the bar into Qt's endless busy indicator, so an empty load gets a
  // maximum of 1.
  pbCarga_->setRange(0, std::max(maximum, 1));
  pbCarga_->setValue(0);
}

// QProgressBar ignores values outside its range, so steps beyond the maximum leave the bar full.
void TFrmZelmi::AvanzarCarga() { pbCarga_->setValue(pbCarga_->value() + 1); }

void TFrmZelmi::OcultarCarga() { pbCarga_->hide(); }

// Clicks, repaints and close requests are delivered inside the running load, so any handler can be
// entered before the load has returned.
void TFrmZelmi::ProcesarMensajes() { QCoreApplication::processEvents(); }

void TFrmZelmi::EscribirGrilla(const std::vector<FilaGrilla>& rows) { sgVaria_->SetFilas(rows); }

void TFrmZelmi::HabilitarGraf(bool enabled) {
  xpBtnGraf_->setEnabled(enabled);
  xpBtnGraf_->update();
}

void TFrmZelmi::HabilitarComparar(bool enabled) {
  xpBtnComparar_->setEnabled(enabled);
  xpBtnComparar_->update();
}

void TFrmZelmi::CaptionOnLine(const std::string& caption) {
  // The Spanish text is stored, not the translated one, so that SetTranslation can translate it
  // afresh. The lookup key includes the mnemonic mark, as in "&Historicos".
  captionOnLine_ = caption;
  xpBtnOnLine_->SetCaption(Text(caption).toStdString());
}

void TFrmZelmi::TextoValores(const std::string& text) {
  textoValores_ = text;
  lblValores_->setText(Text(text));
}

QString TFrmZelmi::Text(const std::string& spanish) const {
  return QString::fromStdString(translate_ ? translate_(spanish) : spanish);
}

void TFrmZelmi::SetTranslation(std::function<std::string(const std::string&)> translate) {
  // Must come first: the calls below reach translate_ through Text().
  translate_ = std::move(translate);
  if (auto* title = qobject_cast<QLabel*>(image1_))
    title->setPixmap(QPixmap::fromImage(BackgroundPicture(Text(kPaintedTitle))));
  legend_->SetTranslation([this](const QString& text) { return Text(text.toStdString()); });
  // This call and the next pass the stored Spanish texts back in, so the assignment inside changes
  // nothing and only the shown text is renewed.
  CaptionOnLine(captionOnLine_);
  TextoValores(textoValores_);
}

}  // namespace quorix
