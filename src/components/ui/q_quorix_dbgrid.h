#pragma once
// TQuorixDBgrid: the data grid of the maintenance windows, over a DataSetModel. It paints odd
// and even records and the current row in its colours (fixed column colours kept in every row),
// edits as such a grid is expected to (the first key starts an edit and puts the record in edit
// state, Enter and leaving the row post, Esc cancels, Down on the last row appends when inserting
// is allowed; every post of the record, from wherever, first takes the open editor's text),
// sorts by a title click on the client, and opens the program linked to a column title on a
// right-button press.

#include <QTableView>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/dbgrid/grid_colors.h"
#include "components/dbgrid/grid_links.h"

namespace quorix {

class DataSetModel;
class DataSetDelegate;
class IPrompt;
class IShell;
class TDataSet;

class TQuorixDBgrid : public QTableView {
  Q_OBJECT

 public:
  explicit TQuorixDBgrid(QWidget* parent = nullptr);
  ~TQuorixDBgrid() override;

  void SetDataSet(TDataSet* dataSet);
  TDataSet* DataSet() const;
  DataSetModel& Model() const { return *model_; }
  DataSetDelegate& Delegate() const;

  // The form's permission letters for changing and inserting records.
  void SetPermissions(bool canModify, bool canInsert);

  // ---- colours
  const GridColors& Colors() const { return colors_; }
  void EstablecerColores(bool pBoDefault, char pChItem, const GridColor& pColor);
  // The colour of a column (by field name); columns without one paint in the row colours.
  void SetColumnColor(const std::string& fieldName, const GridColor& color);
  // A grid colour as this window's palette shows it.
  QColor Resolve(const GridColor& color) const;

  // ---- linked titles
  void CrearVinculos(const std::vector<std::string>& campos, const Variant& paths);
  const GridLinks& Links() const { return links_; }
  // Where links start programs and open addresses, how the hand-off is given, the company of
  // the application (used when the dataset has no COD_EMPR), and where a failure is shown.
  void SetShell(IShell* shell) { shell_ = shell; }
  void SetHandOff(std::function<void(const std::string&)> giveHandOff) {
    giveHandOff_ = std::move(giveHandOff);
  }
  void SetCompany(std::function<int()> company) { company_ = std::move(company); }
  void SetPrompt(IPrompt* prompt) { prompt_ = prompt; }
  // Opens the link of a column title, as a right-button press on it does.
  void OpenLink(int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  class Painter;
  void FollowDataSetRow(int row);
  // The record is being posted: the open editor's text goes into its field first, and the
  // editor closes. Throws SilentAbort (the refusal shown) when the field refuses the text.
  void CommitEditor();
  // Posts the record in edit; a failure is shown (nothing for a silent abort).
  void PostRecord();
  // The caption of the grid's messages, and the failure shown under it.
  std::string Caption() const;
  void ShowError(const std::exception& e);
  void UpdateTitles();
  bool LinksActive() const;
  // The column colours by column, for painting (kept in step with the columns).
  void ResolveColumnColors();

  std::unique_ptr<DataSetModel> model_;
  Painter* painter_;  // owned by the view (Qt parent)
  GridColors colors_;
  std::map<std::string, GridColor> columnColors_;  // by upper-case field name
  std::vector<std::optional<GridColor>> colorsByColumn_;
  GridLinks links_;
  IShell* shell_ = nullptr;
  IPrompt* prompt_ = nullptr;
  std::function<void(const std::string&)> giveHandOff_;
  std::function<int()> company_;
  bool following_ = false;
  bool changingRow_ = false;
  bool refused_ = false;  // the model refused what an editor gave it
};

}  // namespace quorix
