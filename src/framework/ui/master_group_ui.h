#pragma once
// MasterGroupUi: the filters and group operations of the master form on its window: the
// saved-filter drop-down of TBtnFiltro, the audit-date panel of SpFiltroFecha, the column sum of
// the tools menu and the group delete and update of the "&Edición" menu, each forwarded to
// MasterFilters and GroupOperations.

#include <QObject>
#include <memory>
#include <string>

#include "framework/group/group_operations.h"
#include "framework/group/master_filters.h"
#include "platform/clock.h"

class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace quorix {

class TFrmGnUpdate;
class TfrmFormaMaestro;

class MasterGroupUi : public QObject {
  Q_OBJECT

 public:
  // On a form whose decisions have started (its controller and main dataset are set); builds
  // the group update's field list from the main dataset.
  MasterGroupUi(TfrmFormaMaestro& form, const std::string& user, const std::string& title);
  ~MasterGroupUi() override;

  MasterFilters& Filters() { return *filters_; }
  GroupOperations& Groups() { return *groups_; }
  // The date panel (PnlFecFilt) and its edits; the drop-down of the saved filters (PpFiltro).
  QWidget* PnlFecFilt() const { return panel_; }
  QLineEdit* EdtFecIfil() const { return start_; }
  QLineEdit* EdtFecFfil() const { return end_; }
  QToolButton* SpFecFiltr() const { return apply_; }
  QMenu* PpFiltro() const { return popup_; }

  // SpFiltroFechaClick: today's date in both edits, the panel shown at left 456.
  void SpFiltroFechaClick();
  // SpFecFiltrClick: the date filter applied, the panel hidden; a bad date refocuses its edit.
  void SpFecFiltrClick();
  // PpFiltroPopup: the drop-down rebuilt from the saved filters' folder.
  void PpFiltroPopup();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TField* ActiveField() const;

  TfrmFormaMaestro& form_;
  SystemClock clock_;
  std::unique_ptr<MasterFilters> filters_;
  std::unique_ptr<GroupOperations> groups_;
  std::unique_ptr<TFrmGnUpdate> dialog_;
  QMenu* popup_ = nullptr;
  QWidget* panel_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* end_ = nullptr;
  QToolButton* apply_ = nullptr;
  bool checking_ = false;  // a date refused on leaving its edit is being shown
};

}  // namespace quorix
