#include "framework/ui/frm_forma_maestro.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "components/notes/ui/tq_notas.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "components/qbe/ui/qbe_button.h"
#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "data/field.h"
#include "data/s_client_dataset.h"
#include "framework/master/grid_color_names.h"
#include "framework/master/master_controller.h"
#include "framework/master/master_help.h"
#include "framework/ui/dlg_depend_info.h"
#include "framework/ui/master_exports.h"
#include "framework/ui/master_graphs.h"
#include "framework/ui/master_group_ui.h"
#include "framework/ui/master_reports.h"
#include "framework/ui/word/word_merge_menu.h"
#include "platform/color_dialog.h"
#include "platform/paths.h"
#include "platform/posix_shell.h"
#include "platform/workstation.h"
#include "session/application.h"
#include "session/launch_text.h"
#include "session/session_start.h"
#include "widgets/ui/dataset_delegate.h"
#include "widgets/ui/db_edit.h"
#include "widgets/ui/window_placement.h"

namespace quorix {

namespace {

// The toolbar's controls, left to right: name, hint, left edge, glyph.
struct ToolbarEntry {
  const char* name;
  const char* hint;
  int left;
  const char* glyph;
};
// Left edges are pixels inside PnlMenu, for buttons 28 wide. The last one here ends at 114 + 28 =
// 142, where the navigator begins; its 252 pixels end at 394, the query button takes 394 to 422,
// and kToolbarRight goes on from there. The names become object names, by which BuildTop finds the
// buttons it connects.
constexpr ToolbarEntry kToolbarLeft[] = {
    {"SpdBttnCorreo", "Correo Electrónico", 2, "✉"},
    {"SpeedButton2", "Copiar Registro", 30, "⧉"},
    {"SpeedButton4", "Pegar Registro", 58, "📋"},
    {"spbReporte", "Imprimir Reporte", 86, "🖶"},
    {"spbPreview", "Presentación Preliminar", 114, "🔍"},
};
// The step from 450 to 506 leaves the 28 pixels at 478 free for the notes button, which BuildTop
// places separately.
constexpr ToolbarEntry kToolbarRight[] = {
    {"SpeedButton1", "Forma / Tabla", 422, "▦"},
    {"SpdBttnGraph", "Cubo / Gráficas", 450, "📊"},
    {"SpdBttnReportes", "Reportes Dinámicos", 506, "📄"},
    {"SpBAyuda", "Combinación con Word", 534, "W"},
    {"SpExportaExcel", "Exportar Excel", 562, "X"},
    {"spAccessExport", "Exportar MS Access", 590, "A"},
};
// The position in this array is the button's number. The same index picks the hint, the bit in
// NavigatorButtons and the case in Navigate, so all of them must keep one order.
constexpr const char* kNavigatorGlyphs[kNavigatorButtonCount] = {"⇤", "◀", "▶", "⇥", "+", "−",
                                                                 "▲", "✔", "✖", "↻", "⇪", "⎌"};

// Unpacks a stored colour whose low byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
// The top byte is ignored.
QColor FromStored(uint32_t stored) {
  return QColor(static_cast<int>(stored & 0xFF), static_cast<int>((stored >> 8) & 0xFF),
                static_cast<int>((stored >> 16) & 0xFF));
}

// A label does not fill its background by default. The fill is switched on so that the Window
// colour set by PaintStatusPanels and PaintEnginePanel becomes visible. A width of zero or less
// leaves the label free to stretch.
QLabel* Panel(QWidget* parent, const char* name, int width = -1) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setAutoFillBackground(true);
  if (width > 0) label->setFixedWidth(width);
  return label;
}

// A panel of the form's height with its controls in a row.
QHBoxLayout* Strip(QWidget* panel, const char* name, int height, int spacing) {
  panel->setObjectName(name);
  panel->setFixedHeight(height);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

}  // namespace

TfrmFormaMaestro::TfrmFormaMaestro(const MaintenanceWindowContext* context, QWidget* parent)
    : TFrmCliAncestro(parent, context ? Qt::Window : Qt::FramelessWindowHint),
      context_(context),
      qbe_(std::make_unique<TQSDBQbe>()),
      connection_(std::make_unique<SDCOMConnection>("DCOMCnction")) {
  setObjectName("frmFormaMaestro");
  NombrePrograma = "frmFormaMaestro";
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildMenus();
  layout->setMenuBar(menuBar_);
  layout->addWidget(BuildTop());

  auto* principal = new QWidget(this);
  principal->setObjectName("PnlFrmPrncpal");
  auto* inner = new QVBoxLayout(principal);
  inner->setContentsMargins(4, 4, 4, 4);
  grid_ = new TQuorixDBgrid(principal);
  grid_->setObjectName("DBGFrm");
  const GridColors start = MasterGridColors();
  grid_->EstablecerColores(false, 'A', start.FColorA);
  grid_->EstablecerColores(false, 'F', start.FColorF);
  grid_->installEventFilter(this);
  scBFrm_ = new QScrollArea(principal);
  scBFrm_->setObjectName("ScBFrm");
  scBFrm_->setWidgetResizable(true);
  formContent_ = new QWidget(scBFrm_);
  formContent_->setObjectName("ScBFrmContent");
  scBFrm_->setWidget(formContent_);
  scBFrm_->hide();
  inner->addWidget(grid_, 1);
  inner->addWidget(scBFrm_, 1);
  layout->addWidget(principal, 1);
  layout->addWidget(BuildAuditor());
  layout->addWidget(BuildStatus());
  BuildGridPopup();
  grid_->viewport()->installEventFilter(this);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton1Click(); });
  ConnectMasterExports(*this);
  WireWordMerge(*this);
  new MasterGraphs(*this);
  new MasterReports(*this);  // the dynamic reports' button and menu items
  resize(900, 620);
  // Opened by name it is a window of the desktop, with its frame; the bare form waits,
  // without one, for its host to place it.
  if (!context) CentreBeforeShowing(*this);
  GnNormaFormCreate();
}

TfrmFormaMaestro::~TfrmFormaMaestro() {
  // A descendant that owns its dataset must call this in its own destructor, because its members
  // are gone by the time this one runs. The call here then finds the pointers null and no edits
  // left to delete.
  ReleaseMainDataset();
  FormDestroy();
}

void TfrmFormaMaestro::ReleaseMainDataset() {
  // The change log and the notes button chain the handlers the decisions installed: they give
  // them back first.
  if (logFrm_) logFrm_->SetDataSet(nullptr);
  if (notes_) notes_->Logic().SetDataSet(nullptr);
  // The controller was given references to the dataset and the query in IniciarSobre, so it is
  // destroyed while both are still attached to the form.
  groupUi_.reset();
  controller_.reset();
  // The controls that follow dtsFrm (the form view's, the audit panel's) go before it.
  for (QWidget* w : formContent_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  // The audit panel's edits lie outside formContent_, so they are collected by type from the whole
  // form.
  for (TDBEdit* e : findChildren<TDBEdit*>()) delete e;
  grid_->SetDataSet(nullptr);
  dtsFrm_.SetDataSet(nullptr);
  qbe_->Dataset = nullptr;
  main_ = nullptr;
}

// The hint serves as tooltip and status tip, and the event filter copies the tooltip to the status
// line while the mouse is over the button.
QToolButton* TfrmFormaMaestro::ToolButton(QWidget* parent, const char* name, const char* hint,
                                          int left, const QString& glyph) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(QString::fromUtf8(hint));
  b->setStatusTip(b->toolTip());
  b->setText(glyph);
  b->setAutoRaise(true);
  b->setGeometry(left, 4, 28, 28);
  b->installEventFilter(this);
  return b;
}

QWidget* TfrmFormaMaestro::BuildTop() {
  auto* top = new QWidget(this);
  QHBoxLayout* row = Strip(top, "GrdPnlTop", 65, 0);
  auto* menu = new QWidget(top);
  menu->setObjectName("PnlMenu");
  auto* quorix = new QWidget(top);
  quorix->setObjectName("PnlQuorix");
  quorix->setFixedWidth(185);
  auto* image = new QLabel(quorix);
  image->setObjectName("ImgQuorix");
  image->setAlignment(Qt::AlignCenter);
  image->setText("<b><font color='#000080' size='5'>Quorix</font></b>");
  image->setToolTip("Acerca de Quorix");
  image->setCursor(Qt::PointingHandCursor);
  image->installEventFilter(this);
  imgQuorix_ = image;
  auto* imageBox = new QHBoxLayout(quorix);
  imageBox->setContentsMargins(0, 0, 0, 0);
  imageBox->addWidget(image);
  row->addWidget(menu, 1);
  row->addWidget(quorix);

  for (const ToolbarEntry& e : kToolbarLeft) {
    QToolButton* b = ToolButton(menu, e.name, e.hint, e.left, QString::fromUtf8(e.glyph));
    if (std::string(e.name) == "spbReporte" || std::string(e.name) == "spbPreview")
      printControls_.push_back(b);
  }
  connect(menu->findChild<QToolButton*>("SpdBttnCorreo"), &QToolButton::clicked, this,
          [this] { SpdBttnCorreoClick(); });
  connect(menu->findChild<QToolButton*>("SpeedButton2"), &QToolButton::clicked, this, [this] {
    Guarded([this] {
      if (controller_) controller_->spCopiarClick();
    });
  });
  connect(menu->findChild<QToolButton*>("SpeedButton4"), &QToolButton::clicked, this, [this] {
    Guarded([this] {
      if (controller_) controller_->SpbPegarClick();
    });
  });
  navigator_ = BuildNavigator(menu);
  auto* qbe = new QbeButton(*qbe_, menu);
  qbe->setObjectName("DBQbe1");
  qbe->setGeometry(394, 4, 28, 28);
  qbe->installEventFilter(this);
  qbeButton_ = qbe;
  for (const ToolbarEntry& e : kToolbarRight) {
    QToolButton* b = ToolButton(menu, e.name, e.hint, e.left, QString::fromUtf8(e.glyph));
    const std::string name = e.name;
    if (name != "SpeedButton1" && name != "NotasQuorix") printControls_.push_back(b);
  }
  connect(menu->findChild<QToolButton*>("SpeedButton1"), &QToolButton::clicked, this,
          [this] { SpeedButton1Click(); });
  notes_ = new TQNotas(menu);
  notes_->setObjectName("NotasQuorix");
  notes_->move(478, 4);
  notes_->installEventFilter(this);

  cmbEmpresa_ = new QComboBox(menu);
  cmbEmpresa_->setObjectName("cmbEmpresa");
  cmbEmpresa_->setGeometry(11, 37, 400, 24);
  QFont font("Liberation Sans");
  font.setBold(true);
  cmbEmpresa_->setFont(font);
  cmbEmpresa_->setStyleSheet("QComboBox { color: navy; background: palette(tool-tip-base); }");
  connect(cmbEmpresa_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(companyCodes_.size()) || !controller_) return;
    Guarded([&] { controller_->cmbEmpresaChange(companyCodes_[index]); });
  });
  auto* filter = new QToolButton(menu);
  filter->setObjectName("TBtnFiltro");
  filter->setToolTip("Ejecutar Filtros");
  filter->setText("⏷");
  filter->setGeometry(415, 37, 36, 25);
  filter->installEventFilter(this);
  auto* date = new QToolButton(menu);
  date->setObjectName("SpFiltroFecha");
  date->setToolTip("Seleccionar X Fecha Auditoria");
  date->setText("📅");
  date->setGeometry(456, 37, 25, 25);
  date->installEventFilter(this);
  // The toolbar's controls stand where they stand: a window of the desktop is never narrower
  // than they need, up to the date panel the audit-date filter shows on the second row
  // (483 + 210). Docked, the form follows the host's area.
  if (context_) menu->setMinimumWidth(697);
  return top;
}

QWidget* TfrmFormaMaestro::BuildNavigator(QWidget* parent) {
  auto* nav = new QWidget(parent);
  nav->setObjectName("QNvgdrFrm");
  nav->setGeometry(142, 4, 252, 28);
  for (int i = 0; i < kNavigatorButtonCount; ++i) {
    auto* b = new QToolButton(nav);
    b->setObjectName(QString("QNvgdrFrm%1").arg(i));
    b->setToolTip(QString::fromUtf8(kNavigatorHints[i]));
    b->setText(QString::fromUtf8(kNavigatorGlyphs[i]));
    b->setAutoRaise(true);
    b->installEventFilter(this);
    navButtons_[i] = b;
    connect(b, &QToolButton::clicked, this, [this, i] { Navigate(i); });
  }
  // This sets the geometry of every button, so it can run only after the loop has filled
  // navButtons_.
  ShowNavigatorButtons(kMasterNavigatorButtons);
  return nav;
}

// Bit i shows button i, and a hidden button takes no room: with bits 0, 2 and 3 set, those buttons
// stand at 0, 28 and 56. The navigator is 252 pixels wide, which is room for nine.
void TfrmFormaMaestro::ShowNavigatorButtons(NavigatorButtons buttons) {
  // The shown buttons share the navigator's width, 28 pixels each.
  int left = 0;
  for (int i = 0; i < kNavigatorButtonCount; ++i) {
    const bool shown = (buttons & (1u << i)) != 0;
    navButtons_[i]->setVisible(shown);
    if (shown) navButtons_[i]->setGeometry(left, 0, 28, 28), left += 28;
  }
}

// A click without an open dataset is dropped. The button number is cast to NavigatorButton, and a
// number with no case below does nothing.
void TfrmFormaMaestro::Navigate(int button) {
  if (!main_ || !main_->Active()) return;
  Guarded([&] {
    switch (static_cast<NavigatorButton>(button)) {
      case NavigatorButton::First: main_->First(); break;
      case NavigatorButton::Prior: main_->Prior(); break;
      case NavigatorButton::Next: main_->Next(); break;
      case NavigatorButton::Last: main_->Last(); break;
      case NavigatorButton::Insert: main_->Insert(); break;
      case NavigatorButton::Delete: main_->Delete(); break;
      case NavigatorButton::Edit: main_->Edit(); break;
      case NavigatorButton::Post: main_->Post(); break;
      case NavigatorButton::Cancel: main_->Cancel(); break;
      case NavigatorButton::Refresh: main_->Refresh(); break;
      default: break;
    }
  });
}

QWidget* TfrmFormaMaestro::BuildAuditor() {
  auto* panel = new QWidget(this);
  QHBoxLayout* row = Strip(panel, "pnlAuditor", 38, 6);
  row->setContentsMargins(8, 2, 8, 2);
  row->addWidget(new QLabel("Usuario", panel));
  auto* user = new TDBEdit(dtsFrm_, "act_usua", panel);
  user->setReadOnly(true);
  user->setMaxLength(8);
  user->setFixedWidth(80);
  row->addWidget(user);
  row->addWidget(new QLabel("Fecha/Hora", panel));
  auto* time = new TDBEdit(dtsFrm_, "act_hora", panel);
  time->setReadOnly(true);
  time->setFixedWidth(150);
  row->addWidget(time);
  auto* state = new QWidget(panel);
  state->setObjectName("RdgActEsta");
  auto* states = new QHBoxLayout(state);
  states->setContentsMargins(0, 0, 0, 0);
  for (const char* item : {"Adicionó", "Modificó", "Temporal"}) {
    auto* r = new QRadioButton(QString::fromUtf8(item), state);
    // These radio buttons only display a state: the mouse passes through them and they take no
    // focus. Automatic exclusion is off because Qt would otherwise not let ShowAuditState clear
    // the checked button and leave all three empty.
    r->setAttribute(Qt::WA_TransparentForMouseEvents);
    r->setFocusPolicy(Qt::NoFocus);
    r->setAutoExclusive(false);
    states->addWidget(r);
    auditStates_.push_back(r);
  }
  row->addWidget(state);
  row->addStretch(1);
  return panel;
}

// Shows the current record's act_esta: the value "M" checks the second button and clears the
// others. A closed dataset, a missing field or another value leaves all three clear. The letters
// follow the order in which BuildAuditor created the buttons.
void TfrmFormaMaestro::ShowAuditState() {
  const TField* f = main_ && main_->Active() ? main_->FindField("act_esta") : nullptr;
  const std::string value = f ? f->AsString() : std::string();
  const char* letters[] = {"A", "M", "T"};
  for (size_t i = 0; i < auditStates_.size(); ++i) auditStates_[i]->setChecked(value == letters[i]);
}

QWidget* TfrmFormaMaestro::BuildStatus() {
  auto* status = new QWidget(this);
  QHBoxLayout* row = Strip(status, "PnlStatus", 22, 1);
  row->addWidget(Panel(status, "pnlVacio", 80));
  hintPanel_ = Panel(status, "PD");
  QFont italic = hintPanel_->font();
  italic.setItalic(true);
  hintPanel_->setFont(italic);
  hintPanel_->setText(kDefaultStatus);
  row->addWidget(hintPanel_, 1);
  row->addWidget(Panel(status, "pnlEmpresa", 120));
  row->addWidget(Panel(status, "pnlUsuario", 140));
  row->addWidget(Panel(status, "pnlPrograma", 120));
  enginePanel_ = Panel(status, "pnlMotor", 9);
  row->addWidget(enginePanel_);
  return status;
}

// Goes by object name, so the names used by the Show methods and PaintStatusPanels must be those
// BuildStatus gave its panels.
QLabel* TfrmFormaMaestro::StatusPanel(const char* name) const { return findChild<QLabel*>(name); }

void TfrmFormaMaestro::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName("MMnFrm");
  QMenu* archivo = menuBar_->addMenu("&Archivo");
  struct PrintItem {
    const char* caption;
    const char* name;
  };
  for (const PrintItem& item : {PrintItem{"Presentacion Preliminar", "PresentacionPreliminar1"},
                                PrintItem{"Preparar Página ...", "PrepararPagina1"},
                                PrintItem{"Imprimir ...", "Imprimir1"}}) {
    QAction* action = archivo->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(item.name);
    printActions_.push_back(action);
  }
  archivo->addAction("Generar Reportes")->setObjectName("GenerarReportes1");

  QMenu* edicion = menuBar_->addMenu(QString::fromUtf8("&Edición"));
  QAction* cortar = edicion->addAction("Cortar Registro");
  cortar->setVisible(false);
  connect(cortar, &QAction::triggered, this, [this] {
    Guarded([this] {
      if (controller_) SpbCortarClick();
    });
  });
  connect(edicion->addAction("Copiar Registro"), &QAction::triggered, this, [this] {
    Guarded([this] {
      if (controller_) controller_->spCopiarClick();
    });
  });
  connect(edicion->addAction("Pegar Registro"), &QAction::triggered, this, [this] {
    Guarded([this] {
      if (controller_) controller_->SpbPegarClick();
    });
  });
  edicion->addSeparator();
  connect(edicion->addAction("QBE"), &QAction::triggered, this, [this] {
    if (qbeButton_) qbeButton_->click();
  });
  // The scroll box lies over the grid: the grid shows whenever the scroll box does not.
  connect(edicion->addAction("Tabla"), &QAction::triggered, this, [this] {
    const bool toForm = scBFrm_->isHidden();
    scBFrm_->setVisible(toForm);
    grid_->setVisible(!toForm);
  });
  edicion->addSeparator();
  groupDelete_ = edicion->addMenu("Borrado en Grupo");
  groupDelete_->addAction("Log Registro");
  groupDelete_->addAction("Log General");
  groupUpdate_ = edicion->addMenu("Actualizacion en Grupo");
  groupUpdate_->addAction("Log Registro");
  groupUpdate_->addAction("Log General");

  QMenu* exportar = menuBar_->addMenu("E&xportar");
  for (const char* t : {"Texto", "XML", "&Exportar a Excel", "Exportar a MS Acces&s"})
    printActions_.push_back(exportar->addAction(t));

  QMenu* tools = menuBar_->addMenu("Herramientas");
  tools->setObjectName("Herramientas");
  QAction* correo = tools->addAction("&Correo");
  // The e-mail follows its button, which the print letter does not disable.
  connect(correo, &QAction::triggered, this, [this] { SpdBttnCorreoClick(); });
  tools->addSeparator();
  struct ToolMenu {
    const char* caption;
    const char* name;
  };
  constexpr ToolMenu kToolMenus[] = {{"&Reportes", "MnuReportes"},
                                     {"&Graficas", "MnuGraficas"},
                                     {"Combinación con &Word", "MnuWord"}};
  int k = 0;
  for (const ToolMenu& t : kToolMenus) {
    QMenu* sub = tools->addMenu(QString::fromUtf8(t.caption));
    sub->setObjectName(t.name);
    for (const char* item : {"Insertar", "Eliminar", "Editar"}) {
      const std::string caption =
          item == std::string("Editar") ? "E&ditar" : std::string("&") + item;
      sub->addAction(QString::fromStdString(caption))
          ->setObjectName(QString(t.name) + item);  // "MnuReportesInsertar", ...
    }
    printActions_.push_back(sub->menuAction());
    toolMenus_[k++] = sub;
  }
  tools->addSeparator();
  tools->addAction("&Sumatoria Columna")->setObjectName("MnuSumatoria");
  QAction* calculadora = tools->addAction("Calculadora");
  calculadora->setObjectName("MnuCalculadora");
  connect(calculadora, &QAction::triggered, this, [this] { zzz1Click(); });

  QMenu* parametros = menuBar_->addMenu(QString::fromUtf8("&Parámetros"));
  parametros->setObjectName("MnuParametros");
  varFlags_ = parametros->addAction("Var&Flags");
  varFlags_->setObjectName("MnuIGnVarf");
  varFlags_->setEnabled(false);
  connect(varFlags_, &QAction::triggered, this, [this] { MnuIGnVarfClick(); });
  QAction* depend = parametros->addAction(QString::fromUtf8("Librerías Vinculadas"));
  depend->setObjectName("MnuParametrosDependInfo");
  connect(depend, &QAction::triggered, this, [this] {
    TDlgDependInfo dialog(this);
    dialog.exec();
  });

  QMenu* help = menuBar_->addMenu("?");
  QAction* ayuda = help->addAction("Ayuda");
  ayuda->setShortcut(QKeySequence("Ctrl+F1"));
  connect(ayuda, &QAction::triggered, this, [this] { Ayuda1Click(); });
  help->addSeparator()->setVisible(false);
  QAction* hiddenCalculator = help->addAction("Calculadora");
  hiddenCalculator->setVisible(false);
  connect(hiddenCalculator, &QAction::triggered, this, [this] { zzz1Click(); });
  help->addSeparator();
  connect(help->addAction("Acerca de Quorix"), &QAction::triggered, this,
          [this] { ImgQuorixClick(); });
  infoBde_ = menuBar_->addAction(QString());
  infoBde_->setObjectName("InfoBde");
  infoBde_->setEnabled(false);
}

void TfrmFormaMaestro::BuildGridPopup() {
  gridPopup_ = new QMenu(this);
  gridPopup_->setObjectName("PpMGrilla");
  connect(gridPopup_->addAction("Color Foco"), &QAction::triggered, this,
          [this] { CustomColor('F'); });
  connect(gridPopup_->addAction("Desactivar Colores"), &QAction::triggered, this, [this] {
    // This entry and the next both pass 'G' with an empty GridColor, and the first argument tells
    // them apart: true turns the colours off, false brings the defaults back. The controller is
    // told of the change because closeEvent later hands it the grid's colours.
    grid_->EstablecerColores(true, 'G', GridColor{});
    if (controller_) controller_->MarkColorsChanged();
  });
  connect(gridPopup_->addAction("Colores Default"), &QAction::triggered, this, [this] {
    grid_->EstablecerColores(false, 'G', GridColor{});
    if (controller_) controller_->MarkColorsChanged();
  });
  connect(gridPopup_->addAction("Color Fila A"), &QAction::triggered, this,
          [this] { CustomColor('A'); });
  connect(gridPopup_->addAction("Color Fila B"), &QAction::triggered, this,
          [this] { CustomColor('B'); });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area Qt reports this position in viewport coordinates, so it is mapped through
  // the viewport and not through the grid.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { gridPopup_->popup(grid_->viewport()->mapToGlobal(at)); });
}

// Lets the user choose the focus colour ('F') or one of the two row colours; a kind other than 'F'
// and 'A' reads the colour of row B.
void TfrmFormaMaestro::CustomColor(char kind) {
  const GridColors& c = grid_->Colors();
  const GridColor& now = kind == 'F' ? c.FColorF : kind == 'A' ? c.FColorA : c.FColorB;
  const QColor shown = grid_->Resolve(now);
  // The colour dialog takes a value with red in the low byte, so red 255, green 128, blue 0 is
  // passed as 0x000080FF. When the dialog is cancelled there is no value, and the method leaves
  // before it changes a colour or marks a change.
  const TColor initial = shown.red() | (shown.green() << 8) | (shown.blue() << 16);
  const std::optional<TColor> chosen = Application().ColorDialog().ChooseColor(initial);
  if (!chosen) return;
  grid_->EstablecerColores(false, kind, GridColor::FromStored(static_cast<uint32_t>(*chosen)));
  if (controller_) controller_->MarkColorsChanged();
}

// Attaches the dataset to the form's source, grid and query. The form does not own it, so
// ReleaseMainDataset must be called before the dataset is destroyed.
void TfrmFormaMaestro::BindMainDataset(SClientDataSet* dataSet) {
  main_ = dataSet;
  dtsFrm_.SetDataSet(dataSet);
  grid_->SetDataSet(dataSet);
  qbe_->Dataset = dataSet;
  dtsFrm_.OnDataChange = [this](SDataSource&, TField* field) {
    ShowAuditState();
    // A change that names a single field refreshes only the audit state. The controller hears of
    // changes without a field, and only once IniciarSobre has created it.
    if (!field && controller_) controller_->dtsFrmDataChange();
  };
}

void TfrmFormaMaestro::IniciarSobre(SDCOMConnection& connection, const Variant& answer,
                                    const std::string& user, const std::string& company,
                                    const std::string& launchCondition, const std::string& kind) {
  if (!main_) return;
  main_->SetRemoteServer(&connection);
  grid_->SetPrompt(&Application().Prompt());
  qbe_->Prompt = &Application().Prompt();
  // Numbers are typed and shown with the session's separators in the grid and the form view.
  grid_->Delegate().SetFormatSettings(Application().NumberSettings());
  for (TDBEdit* edit : findChildren<TDBEdit*>())
    edit->SetNumberSettings(Application().NumberSettings());
  MasterSession session;
  session.user = user;
  session.program = NombrePrograma;
  session.company = company;
  session.launchCondition = launchCondition;
  session.connectionKind = kind;
  session.title = windowTitle().toStdString();
  if (context_) {
    if (context_->services.osUserName) session.windowsUser = context_->services.osUserName();
    session.clientVersion = context_->launch.gStVersionCliente;
    session.clientDate = context_->launch.gStFechaCliente;
  }
  session.machine = ComputerName();
  session.addresses = context_ && context_->services.addresses ? context_->services.addresses()
                                                               : WorkstationAddresses();
  Application().OnException = [this](const std::exception& e) { AppException(&e); };
  controller_ = std::make_unique<MasterController>(Application(), connection, *main_, *qbe_,
                                                   Application().Prompt(), *this, session);
  controller_->HookMainDataset();
  if (!controller_->CheckUser(answer)) {
    Application().Terminate();
    return;
  }
  if (!controller_->Start(answer)) return;
  grid_->SetPermissions(controller_->Permissions().Modify(), controller_->Permissions().Insert());
  grid_->SetCompany([] { return Application().Tag(); });
  groupUi_ = std::make_unique<MasterGroupUi>(*this, user, session.title);
  // The change log, the notes, the glyphs, and last the language.
  FinishStart(connection, user);
  // The column items of the popup, by title, in the user's language.
  std::vector<QString> titles;
  for (int i = 0; i < grid_->model()->columnCount(); ++i)
    titles.push_back(grid_->model()->headerData(i, Qt::Horizontal).toString());
  std::sort(titles.begin(), titles.end());
  if (!titles.empty()) gridPopup_->addSeparator();
  for (const QString& t : titles) {
    connect(gridPopup_->addAction(t), &QAction::triggered, this, [this, t] {
      for (int i = 0; i < grid_->model()->columnCount(); ++i)
        if (grid_->model()->headerData(i, Qt::Horizontal).toString().trimmed() ==
            QString(t).remove('&').trimmed()) {
          grid_->setCurrentIndex(
              grid_->model()->index(std::max(0, grid_->currentIndex().row()), i));
          break;
        }
    });
  }
}

void TfrmFormaMaestro::Ayuda1Click() {
  if (!controller_) return;
  Guarded([this] {
    MostrarAyudaPrograma(controller_->Connection(), NombrePrograma,
                         HelpRoot(HelpIniPath(), AyudaDir().string()),
                         QdbLocalDir() / "errayuda.html", Shell());
  });
}

int TfrmFormaMaestro::ExecRemoteFunction(const std::string& FunctionName, const Variant& pDataIn,
                                         Variant& pDataOut, std::string& pStError) const {
  SDCOMConnection& connection = controller_ ? controller_->Connection() : *connection_;
  return TFrmCliAncestro::ExecRemoteFunction(connection, FunctionName, pDataIn, pDataOut, pStError);
}

// A shell set in shell_ takes precedence. Otherwise a PosixShell is created on first use and kept,
// so later calls return the same object.
IShell& TfrmFormaMaestro::Shell() {
  if (shell_) return *shell_;
  if (!ownShell_) ownShell_ = std::make_unique<PosixShell>();
  return *ownShell_;
}

void TfrmFormaMaestro::FirstShowing() {
  if (!context_ || !main_) return;
  session_ = std::make_unique<SessionStart>(context_->app, context_->launch, context_->services,
                                            *connection_);
  Guarded([this] {
    session_->OpenForWindow(ProgramaSesion);
    password_ = session_->gStPassUsua;
    IniciarSobre(*connection_, session_->LoginAnswer(), session_->gStCodiUsua,
                 ParseLaunchText(context_->launch.gStEmprTipo).company,
                 context_->launch.gStCriterio, context_->launch.gStTipoConex);
  });
}

void TfrmFormaMaestro::showEvent(QShowEvent* event) {
  TFrmCliAncestro::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FirstShowing();
}

void TfrmFormaMaestro::closeEvent(QCloseEvent* event) {
  bool close = !controller_;
  if (controller_) Guarded([&] { close = controller_->CanClose(); });
  if (!close) {
    event->ignore();
    return;
  }
  if (controller_) Guarded([this] { controller_->FormClose(grid_->Colors(), TextosIniPath()); });
  closing_ = true;
  TFrmCliAncestro::closeEvent(event);  // rejects the dialog: a modal run ends
  closing_ = false;
}

void TfrmFormaMaestro::reject() {
  if (closing_) return TFrmCliAncestro::reject();
  close();
}

bool TfrmFormaMaestro::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      if (!hintPanel_) break;
      MostrarAyuda(static_cast<QStatusTipEvent*>(event)->tip());
      return true;
    case QEvent::WindowBlocked: ApplicationEventsModalBegin(); break;
    case QEvent::WindowUnblocked: ApplicationEventsModalEnd(); break;
    case QEvent::KeyPress:
      if (FormKeyPress(static_cast<QKeyEvent*>(event))) return true;
      break;
    default: break;
  }
  return TFrmCliAncestro::event(event);
}

bool TfrmFormaMaestro::eventFilter(QObject* watched, QEvent* event) {
  if (!grid_) return TFrmCliAncestro::eventFilter(watched, event);  // still being built
  // The grid's editors are children of its viewport: their keys pass here too.
  if (watched == grid_->viewport() && event->type() == QEvent::ChildAdded)
    if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
      editor->installEventFilter(this);
  if (event->type() == QEvent::KeyPress &&
      (watched == grid_ || (watched->parent() == grid_->viewport() && watched->isWidgetType())) &&
      GridKey(watched, static_cast<QKeyEvent*>(event)))
    return true;
  // A click on the product image opens the about box.
  if (watched == imgQuorix_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    ImgQuorixClick();
  if (watched == qbeButton_ && event->type() == QEvent::MouseButtonPress &&
      qbeButton_->isEnabled()) {
    // The query always works on the grid view; the first press lists the saved tools.
    if (FormViewShown()) SpeedButton1Click();
    if (controller_) Guarded([this] { controller_->DBQbe1Click(); });
  }
  if (event->type() == QEvent::Enter) {
    if (auto* w = qobject_cast<QWidget*>(watched); w && w != grid_ && !w->toolTip().isEmpty())
      hintPanel_->setText(w->toolTip());
  } else if (event->type() == QEvent::Leave && watched != grid_) {
    hintPanel_->setText(kDefaultStatus);
  }
  return TFrmCliAncestro::eventFilter(watched, event);
}

void TfrmFormaMaestro::ImgQuorixClick() {
  Guarded([this] {
    if (controller_) controller_->AcercadeQuorix1Click();
  });
}

// Swaps the grid and the form view. The grid accepts no focus while it is hidden, and the focus
// moves to the view that is now shown.
void TfrmFormaMaestro::SpeedButton1Click() {
  const bool toForm = !scBFrm_->isVisible();
  scBFrm_->setVisible(toForm);
  grid_->setVisible(!toForm);
  grid_->setFocusPolicy(toForm ? Qt::NoFocus : Qt::StrongFocus);
  (toForm ? static_cast<QWidget*>(scBFrm_) : grid_)->setFocus();
}

// isVisibleTo ignores whether the window itself is on screen, so the answer also holds before the
// form is shown or while it is hidden.
bool TfrmFormaMaestro::FormViewShown() const {
  return scBFrm_->isVisibleTo(const_cast<TfrmFormaMaestro*>(this));
}

void TfrmFormaMaestro::EnableEditButton(bool enabled) {
  navButtons_[static_cast<int>(NavigatorButton::Edit)]->setEnabled(enabled);
}

void TfrmFormaMaestro::EnableQuery(bool enabled) { qbeButton_->setEnabled(enabled); }

void TfrmFormaMaestro::EnablePrint(bool enabled) {
  for (QWidget* w : printControls_) w->setEnabled(enabled);
  for (QAction* a : printActions_) a->setEnabled(enabled);
}

// A submenu appears when at least one of its entries does: with only deleteRecord true, the delete
// menu shows its first entry and the update menu disappears.
void TfrmFormaMaestro::ShowGroupMenus(bool deleteRecord, bool deleteStatement, bool updateRecord,
                                      bool updateStatement) {
  groupDelete_->menuAction()->setVisible(deleteRecord || deleteStatement);
  groupDelete_->actions()[0]->setVisible(deleteRecord);
  groupDelete_->actions()[1]->setVisible(deleteStatement);
  groupUpdate_->menuAction()->setVisible(updateRecord || updateStatement);
  groupUpdate_->actions()[0]->setVisible(updateRecord);
  groupUpdate_->actions()[1]->setVisible(updateStatement);
}

// The flag is set even when the dataset is closed, so the choice is remembered; the fields
// themselves can only be made visible on an open dataset. Fields the dataset lacks are skipped.
void TfrmFormaMaestro::AddAuditorColumns() {
  auditorColumns_ = true;
  if (!main_ || !main_->Active()) return;
  for (const char* name : {"ACT_USUA", "ACT_HORA", "ACT_ESTA"})
    if (TField* field = main_->FindField(name)) field->Visible = true;
  main_->LayoutChanged();  // the grid's columns are the visible fields
}

// Codes and names must run in the same order, because the index of the chosen name is used to look
// up the code.
void TfrmFormaMaestro::FillCompanies(const std::vector<std::string>& codes,
                                     const std::vector<std::string>& names) {
  companyCodes_ = codes;
  cmbEmpresa_->clear();
  for (const std::string& n : names) cmbEmpresa_->addItem(QString::fromStdString(n));
}

void TfrmFormaMaestro::SelectCompany(int index) { cmbEmpresa_->setCurrentIndex(index); }

void TfrmFormaMaestro::ShowRecordCount(const std::string& text) {
  StatusPanel("pnlVacio")->setText(QString::fromStdString(text));
}
void TfrmFormaMaestro::ShowCompanyName(const std::string& text) {
  StatusPanel("pnlEmpresa")->setText(QString::fromStdString(text));
}
void TfrmFormaMaestro::ShowUser(const std::string& text) {
  StatusPanel("pnlUsuario")->setText(QString::fromStdString(text));
}
void TfrmFormaMaestro::ShowProgram(const std::string& text) {
  StatusPanel("pnlPrograma")->setText(QString::fromStdString(text));
}

// Recolours five panels and leaves out pnlMotor, whose colour is set separately by
// PaintEnginePanel.
void TfrmFormaMaestro::PaintStatusPanels(bool ownCompany) {
  const QPalette::ColorRole role = ownCompany ? QPalette::Button : QPalette::ToolTipBase;
  for (const char* name : {"pnlVacio", "PD", "pnlEmpresa", "pnlUsuario", "pnlPrograma"}) {
    QLabel* panel = StatusPanel(name);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, palette().color(role));
    panel->setPalette(p);
  }
}

void TfrmFormaMaestro::PaintEnginePanel(uint32_t storedColor) {
  QPalette p = enginePanel_->palette();
  p.setColor(QPalette::Window, FromStored(storedColor));
  enginePanel_->setPalette(p);
}

void TfrmFormaMaestro::ShowConnectionLine(const std::string& text) {
  infoBde_->setText(QString::fromStdString(text));
}

void TfrmFormaMaestro::EnableVarFlags(bool enabled) { varFlags_->setEnabled(enabled); }

void TfrmFormaMaestro::ShowToolLists(const ToolLists& lists) {
  // The rules have no submenu of their own in this menu; their rows have no action.
  const std::vector<std::string>* rows[] = {&lists.reports, &lists.graphs, &lists.wordMerges};
  for (int i = 0; i < 3; ++i) {
    QMenu* menu = toolMenus_[i];
    const QList<QAction*> actions = menu->actions();
    // The first three entries are the fixed Insertar, Eliminar and Editar; all after them came
    // from an earlier call. Two reports make 3 + 1 separator + 2 = 6 entries, and the next call
    // removes numbers 3 to 5. The loop runs over a copy of the action list, so removing entries
    // does not shift its positions.
    for (int a = 3; a < actions.size(); ++a) menu->removeAction(actions[a]), delete actions[a];
    if (!rows[i]->empty()) menu->addSeparator();
    for (const std::string& caption : *rows[i]) {
      QAction* row = menu->addAction(QString::fromStdString(caption));
      // The loop index doubles as the ToolList value, so the enumeration must begin with reports,
      // graphs and Word merges in that order.
      const auto list = static_cast<ToolList>(i);
      connect(row, &QAction::triggered, this, [this, list, caption] {
        Guarded([this, list, &caption] { emit ToolRowChosen(list, caption); });
      });
    }
  }
}

void TfrmFormaMaestro::CambiarAltura(int Alto) {
  constraints_.CambiarAltura(Alto);
  ApplyConstraints();
}

void TfrmFormaMaestro::CambiarTamano(int Alto, int Ancho) {
  constraints_.CambiarTamano(Alto, Ancho);
  ApplyConstraints();
}

// A limit of zero or less means none, and Qt's largest widget size then lifts any limit set
// earlier. With maxHeight 400 and maxWidth 0, only the height is restricted.
void TfrmFormaMaestro::ApplyConstraints() {
  setMaximumHeight(constraints_.maxHeight > 0 ? constraints_.maxHeight : QWIDGETSIZE_MAX);
  setMaximumWidth(constraints_.maxWidth > 0 ? constraints_.maxWidth : QWIDGETSIZE_MAX);
}

}  // namespace quorix
