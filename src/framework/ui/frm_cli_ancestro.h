#pragma once
// TFrmCliAncestro: the ancestor of the suite's client forms. It has no controls of its own; it
// gives every descendant the remote function call, the shared component registry and export
// detail list, the language start and translation, and the layout services (centring, enabling
// a control tree with colours, page control tabs, the option chooser, the linked-libraries
// dialog).

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ancestor/dataset_to_export.h"
#include "framework/ancestor/language_init.h"
#include "platform/variant.h"

class QTabWidget;

namespace quorix {

class ILngContainer;
class ILngReport;
class IAppServer;
class SDCOMConnection;
class TClientDataSet;
class TComponent;
class TDataSet;

// A colour of the suite: 0x00BBGGRR, or a system colour (0x80000000 | index).
using TColor = int32_t;
inline constexpr TColor clDefault = 0x1FFFFFFF;

// A form of the suite: a window of its own (a dialog when shown modally).
class TFrmCliAncestro : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmCliAncestro(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~TFrmCliAncestro() override;

  // ---- remote functions (see framework/ancestor/remote_function.h; never throw)
  int ExecRemoteFunction(SDCOMConnection& DCOMConn, const std::string& FunctionName,
                         const Variant& pDataIn, Variant& pDataOut, std::string& pStError) const;
  static int ExecRemoteFunctionTS(SDCOMConnection& DCOMConn, const std::string& FunctionName,
                                  const Variant& pDataIn, Variant& pDataOut, std::string& pStError);
  static int ExecRemoteFunctionTS(IAppServer& DCOMConn, const std::string& FunctionName,
                                  const Variant& pDataIn, Variant& pDataOut, std::string& pStError);

  // ---- value services
  static Variant ValOfVarArray(const Variant& Value, int ValIndex,
                               const Variant& DefaultValue = Variant::Null());
  static std::string CopyFromTo(const std::string& S, const std::string& A, const std::string& B,
                                bool IncludeAB);

  // ---- layout services
  // Centres the control horizontally (and vertically) in the parent.
  static void CenterControl(QWidget* aControl, const QWidget* aParent, bool doVertical);
  // Enables or disables the control and everything below it; the colour of the state (unless
  // clDefault) goes to the control and, through the recursion, to its windowed descendants. A
  // QLabel stands for the suite's plain (non-windowed) controls: below the control it only gets
  // its enabled state. Buttons and tab widgets publish no colour.
  static void PropagateEnable(QWidget* pControl, bool Value, TColor aClEnabled = clDefault,
                              TColor aClDisabled = clDefault);
  static void PropagateEnable(const std::vector<QWidget*>& pControls, bool Value,
                              TColor aClEnabled = clDefault, TColor aClDisabled = clDefault);
  // Hides every tab (HideTabs), activates page aPageIndex when it exists, and shows or hides the
  // active page's tab. Qt paints every widget double-buffered, so the composited window style of
  // the suite has no counterpart here.
  static void SetPageControlTab(QTabWidget* aPageControl, int aPageIndex, bool ActivePageTabVisible,
                                bool HideTabs);
  // The option chooser (the application's prompt): the index chosen, or -1 when cancelled.
  int InputOptionSelect(const std::string& caption, const std::vector<std::string>& options,
                        int defaultIndex, const std::string& groupCaption = {});
  // Shows the linked-libraries dialog modally.
  void MnuParametrosDependInfoClick();

  // ---- export detail list (library-wide)
  static void ExportarConDetalle_Agregar(TClientDataSet* aDataSet, const std::string& aTitulo,
                                         TQDatasetToExportItem::NotifyEvent aOnBeforeExport = {});
  static void ExportarConDetalle_Eliminar(TClientDataSet* aDataSet);

  // ---- language
  // Components the form owns beside its widgets (language definitions, report components, ...).
  TComponent& OwnComponent(std::unique_ptr<TComponent> component);
  std::vector<TComponent*> OwnedComponents() const;
  // Datasets of the form whose field labels its translation reaches (not owned).
  void AddDataSet(TDataSet* dataSet) { dataSets_.push_back(dataSet); }
  void InicLanguage(TClientDataSet* pCdsTemporal, const std::string& gStCodiUsua,
                    const std::string& gStNombProg, const IdioxClientFactory& makeClient = {});
  // Translates a form (its widgets, the datasets it names and its report components) or a data
  // module.
  void Traducir(TFrmCliAncestro* aForm);
  void Traducir(QWidget* aForm, const std::vector<TDataSet*>& dataSets = {},
                const std::vector<ILngReport*>& reports = {});
  void Traducir(ILngContainer& aDataModule);

 private:
  std::vector<std::unique_ptr<TComponent>> components_;
  std::vector<TDataSet*> dataSets_;
};

}  // namespace quorix
