#include "framework/ui/frm_cli_ancestro.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "framework/ancestor/ancestor_services.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/ancestor/remote_function.h"
#include "framework/language/lng_defi.h"
#include "framework/ui/dlg_depend_info.h"
#include "framework/ui/qt_lng_container.h"
#include "platform/prompt.h"
#include "session/application.h"

namespace quorix {

namespace {

// The Qt colour of a suite colour; system colours come from the widget's palette.
QColor ToQColor(TColor c, const QWidget* w) {
  // The top bit marks a system colour, whose low byte is an index and not a red value. Indexes
  // without a case of their own fall back to the window background.
  if (static_cast<uint32_t>(c) & 0x80000000u) {
    switch (c & 0xFF) {
      case 5: return w->palette().color(QPalette::Base);        // clWindow
      case 15: return w->palette().color(QPalette::Button);     // clBtnFace
      case 13: return w->palette().color(QPalette::Highlight);  // clHighlight
      default: return w->palette().color(QPalette::Window);
    }
  }
  // Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation:
  // 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Buttons and tab controls are enabled and disabled like the rest but keep their own colours.
bool PublishesColor(const QWidget* w) {
  return !qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QTabWidget*>(w) &&
         !qobject_cast<const QTabBar*>(w);
}

// A QLabel stands for the suite's graphic controls, which have no window of their own.
bool IsWindowed(const QWidget* w) { return !qobject_cast<const QLabel*>(w); }

// Sets two palette roles because entry fields paint their background with Base and plain widgets
// with Window. The latter fill it themselves only with `autoFillBackground` on.
void SetColor(QWidget* w, TColor color) {
  const QColor c = ToQColor(color, w);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Base, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Works from the innermost controls outwards. A label below the starting control is only switched,
// never coloured or searched for children, and `clDefault` leaves a control's colour as it is.
void Propagate(QWidget* control, bool value, TColor enabled, TColor disabled) {
  if (IsWindowed(control))
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (IsWindowed(child))
        Propagate(child, value, enabled, disabled);
      else
        child->setEnabled(value);
    }
  // The children were switched explicitly as well, and Qt keeps a child disabled in that way even
  // when its parent is enabled again. A tree disabled here should therefore be enabled through the
  // same method.
  control->setEnabled(value);
  const TColor color = value ? enabled : disabled;
  if (color != clDefault && PublishesColor(control)) SetColor(control, color);
}

}  // namespace

TFrmCliAncestro::TFrmCliAncestro(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setObjectName("FrmCliAncestro");
  setWindowTitle("FrmCliAncestro");
  resize(527, 242);
  QFont f("Tahoma");
  f.setPixelSize(11);
  setFont(f);
}

// Runs in the destructor body, so the components are released while the form's other members and
// its child widgets still exist.
TFrmCliAncestro::~TFrmCliAncestro() { FreeEntriesInReverse(components_); }

int TFrmCliAncestro::ExecRemoteFunction(SDCOMConnection& DCOMConn, const std::string& FunctionName,
                                        const Variant& pDataIn, Variant& pDataOut,
                                        std::string& pStError) const {
  return quorix::ExecRemoteFunctionTS(DCOMConn, FunctionName, pDataIn, pDataOut, pStError);
}

int TFrmCliAncestro::ExecRemoteFunctionTS(SDCOMConnection& DCOMConn,
                                          const std::string& FunctionName, const Variant& pDataIn,
                                          Variant& pDataOut, std::string& pStError) {
  // The `quorix::` prefix is required: inside the class the plain name finds the member first, and
  // the method would call itself without end.
  return quorix::ExecRemoteFunctionTS(DCOMConn, FunctionName, pDataIn, pDataOut, pStError);
}

int TFrmCliAncestro::ExecRemoteFunctionTS(IAppServer& DCOMConn, const std::string& FunctionName,
                                          const Variant& pDataIn, Variant& pDataOut,
                                          std::string& pStError) {
  return quorix::ExecRemoteFunctionTS(DCOMConn, FunctionName, pDataIn, pDataOut, pStError);
}

Variant TFrmCliAncestro::ValOfVarArray(const Variant& Value, int ValIndex,
                                       const Variant& DefaultValue) {
  return quorix::ValOfVarArray(Value, ValIndex, DefaultValue);
}

std::string TFrmCliAncestro::CopyFromTo(const std::string& S, const std::string& A,
                                        const std::string& B, bool IncludeAB) {
  return quorix::CopyFromTo(S, A, B, IncludeAB);
}

// Only the size of `aParent` is used, while `move` counts from the control's own parent. The
// result is centred on `aParent` when the two are the same widget. Without `doVertical` the
// control keeps its current top.
void TFrmCliAncestro::CenterControl(QWidget* aControl, const QWidget* aParent, bool doVertical) {
  const int left = CenteredOffset(aParent->width(), aControl->width());
  const int top =
      doVertical ? CenteredOffset(aParent->height(), aControl->height()) : aControl->y();
  aControl->move(left, top);
}

void TFrmCliAncestro::PropagateEnable(QWidget* pControl, bool Value, TColor aClEnabled,
                                      TColor aClDisabled) {
  if (pControl) Propagate(pControl, Value, aClEnabled, aClDisabled);
}

void TFrmCliAncestro::PropagateEnable(const std::vector<QWidget*>& pControls, bool Value,
                                      TColor aClEnabled, TColor aClDisabled) {
  // Goes through the overload for a single control, which skips null entries.
  for (QWidget* c : pControls) PropagateEnable(c, Value, aClEnabled, aClDisabled);
}

// The steps depend on their order: hide all tabs, select the page, then set the visibility of the
// active tab alone. With three pages, index 1 and both flags true, only tab 1 remains visible.
void TFrmCliAncestro::SetPageControlTab(QTabWidget* aPageControl, int aPageIndex,
                                        bool ActivePageTabVisible, bool HideTabs) {
  if (HideTabs)
    for (int i = 0; i < aPageControl->count(); ++i)
      if (aPageControl->isTabVisible(i)) aPageControl->setTabVisible(i, false);
  // An index out of range selects nothing, and the last step then applies to whichever page is
  // current.
  if (aPageIndex >= 0 && aPageIndex < aPageControl->count())
    aPageControl->setCurrentIndex(aPageIndex);
  // Asked for again instead of reusing `aPageIndex`, since that may have been out of range and
  // hiding tabs can change the current page. It is -1 when there is none.
  if (const int active = aPageControl->currentIndex(); active >= 0)
    aPageControl->setTabVisible(active, ActivePageTabVisible);
}

int TFrmCliAncestro::InputOptionSelect(const std::string& caption,
                                       const std::vector<std::string>& options, int defaultIndex,
                                       const std::string& groupCaption) {
  return Application().Prompt().ChooseOption(caption, options, defaultIndex, groupCaption);
}

void TFrmCliAncestro::MnuParametrosDependInfoClick() {
  // Lives on the stack because `exec` returns only after the dialog has been closed.
  TDlgDependInfo dialog(this);
  dialog.exec();
}

void TFrmCliAncestro::ExportarConDetalle_Agregar(
    TClientDataSet* aDataSet, const std::string& aTitulo,
    TQDatasetToExportItem::NotifyEvent aOnBeforeExport) {
  quorix::ExportarConDetalle_Agregar(aDataSet, aTitulo, std::move(aOnBeforeExport));
}

void TFrmCliAncestro::ExportarConDetalle_Eliminar(TClientDataSet* aDataSet) {
  quorix::ExportarConDetalle_Eliminar(aDataSet);
}

// Takes ownership and returns a reference that stays valid as more components are added, because
// the vector moves the pointers and not the objects. The component must not be null, as it is
// dereferenced here.
TComponent& TFrmCliAncestro::OwnComponent(std::unique_ptr<TComponent> component) {
  components_.push_back(std::move(component));
  return *components_.back();
}

// The pointers are borrowed, in the order the components were added, and are valid only while the
// form keeps them.
std::vector<TComponent*> TFrmCliAncestro::OwnedComponents() const {
  std::vector<TComponent*> out;
  for (const auto& c : components_) out.push_back(c.get());
  return out;
}

void TFrmCliAncestro::InicLanguage(TClientDataSet* pCdsTemporal, const std::string& gStCodiUsua,
                                   const std::string& gStNombProg,
                                   const IdioxClientFactory& makeClient) {
  quorix::InicLanguage(pCdsTemporal, gStCodiUsua, gStNombProg, ExactLngDefis(OwnedComponents()),
                       makeClient);
}

// Datasets and reports come from `aForm`, but the language definitions are those of the form the
// method is called on. The two differ when one form translates another.
void TFrmCliAncestro::Traducir(TFrmCliAncestro* aForm) {
  std::vector<ILngReport*> reports;
  for (TComponent* c : aForm->OwnedComponents())
    if (auto* report = dynamic_cast<ILngReport*>(c)) reports.push_back(report);
  Traducir(aForm, aForm->dataSets_, reports);
}

void TFrmCliAncestro::Traducir(QWidget* aForm, const std::vector<TDataSet*>& dataSets,
                               const std::vector<ILngReport*>& reports) {
  // The container is an adapter over the widgets, datasets and reports and lasts for this one
  // call.
  QtLngContainer container(aForm, dataSets, reports);
  Traducir(container);
}

void TFrmCliAncestro::Traducir(ILngContainer& aDataModule) {
  // All the overloads end here, so the choice of definitions is made in one place: those among the
  // owned components that `ExactLngDefis` accepts.
  quorix::Traducir(aDataModule, ExactLngDefis(OwnedComponents()));
}

}  // namespace quorix
