/*
 * Shows a dataset as an editable table, with cell colours and title links decided by separate
 * logic objects. A DataSetModel stands between the view and the dataset: moving the current cell
 * moves the dataset's cursor, and a move of the cursor comes back through FollowDataSetRow, with
 * following_ breaking the circle. An open editor is committed through the model before the record
 * is posted, and refused_ carries a failure back to the commit. Colours are stored by field name
 * and resolved to column positions again whenever the columns may have changed.
 */
#include "components/ui/q_quorix_dbgrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "data/dataset.h"
#include "data/field.h"
#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/prompt.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "session/hand_off_library.h"
#include "widgets/ui/dataset_delegate.h"
#include "widgets/ui/dataset_model.h"

namespace quorix {

// Paints every cell in the colours the grid's logic gives it, then draws it as the style does.
class TQuorixDBgrid::Painter : public DataSetDelegate {
 public:
  // The grid is the Qt parent and so deletes the painter; painter_ in the grid is a plain pointer.
  explicit Painter(TQuorixDBgrid& grid) : DataSetDelegate(&grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // A column of -1 turns into a huge number here, fails the size test below and ends up without
    // a colour of its own.
    const size_t columnIndex = static_cast<size_t>(index.column());
    const std::optional<GridColor>& own =
        columnIndex < grid_.colorsByColumn_.size() ? grid_.colorsByColumn_[columnIndex] : kNone;
    const GridColor column = own ? *own : GridColor::Of(GridColor::System::Window);
    const bool current = index.row() == grid_.model_->CurrentRow();
    // Rows count from 0 and record numbers from 1, so the first row is odd and gets the white
    // stripe.
    CellColors c = grid_.colors_.Cell(current, index.row() + 1, column);
    // A column's own colour replaces the stripe but not the highlight of the current row. Fixed
    // colours are left out because Cell has already applied them.
    if (!current && own && !IsFixedColumnColor(column)) c.background = column;
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // Without these states the style does not draw its own selection or focus frame over the
    // colours chosen here; the highlight covers the current row, not the selected cell.
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    const QColor background = grid_.Resolve(c.background);
    o.backgroundBrush = background;
    // Only a text colour that differs touches the palette (a change copies it).
    const QColor text = grid_.Resolve(c.text);
    if (o.palette.color(QPalette::Text) != text) o.palette.setColor(QPalette::Text, text);
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())
        ->drawControl(QStyle::CE_ItemViewItem, &o, painter, widget);
  }

 private:
  // Static, so that the reference taken in paint has something lasting to bind to and no optional
  // is copied per cell.
  static inline const std::optional<GridColor> kNone;
  TQuorixDBgrid& grid_;
};

TQuorixDBgrid::TQuorixDBgrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<DataSetModel>()), painter_(new Painter(*this)) {
  setModel(model_.get());
  setItemDelegate(painter_);
  setSelectionBehavior(SelectItems);  // row selection off
  setSelectionMode(SingleSelection);
  setEditTriggers(AnyKeyPressed | EditKeyPressed | DoubleClicked | SelectedClicked);
  // Enabling sorting sorts at once by the column of the indicator. Clearing the indicator first
  // leaves the records in the dataset's own order.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  setSortingEnabled(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setMouseTracking(true);
  horizontalHeader()->viewport()->setMouseTracking(true);
  // Mouse events go to the header's viewport and not to the header itself, so the filter and the
  // tracking are needed there. Tracking delivers moves with no button pressed.
  horizontalHeader()->viewport()->installEventFilter(this);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  giveHandOff_ = [](const std::string& text) { GiveHandOffText(text); };
  connect(model_.get(), &DataSetModel::currentRowChanged, this, &TQuorixDBgrid::FollowDataSetRow);
  connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
    // Columns take the width of their fields, and at least their title's; the current cell
    // follows the dataset's record.
    const QFontMetrics titles = horizontalHeader()->fontMetrics();
    for (int c = 0; c < model_->columnCount(); ++c) {
      const int chars =
          model_->headerData(c, Qt::Horizontal, DataSetModel::DisplayWidthRole).toInt();
      const int title =
          titles.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 16;
      // Field widths are capped at 40 characters and columns are at least 40 pixels wide. With an
      // average character of 7 pixels, a field of 60 characters gets 40 * 7 + 12 = 292 pixels,
      // unless its title needs more.
      setColumnWidth(
          c, std::max({40, title, fontMetrics().averageCharWidth() * std::min(chars, 40) + 12}));
    }
    // A reset may have changed which field stands in which column, so the colours found by
    // position must be looked up again before painting.
    ResolveColumnColors();
    FollowDataSetRow(model_->CurrentRow());
  });
  connect(model_.get(), &DataSetModel::errorRaised, this, [this](const QString& m) {
    // commitData returns nothing, so this flag is how CommitEditor learns that the model refused
    // the value.
    refused_ = true;
    if (prompt_) prompt_->ShowError(m.toStdString(), Caption());
  });
  // Lets the model ask for the text of an open editor, so that a post started outside the grid
  // includes it.
  model_->OnUpdateRecord = [this] { CommitEditor(); };
  // An edit cancelled from elsewhere (the navigator, the dataset) takes the open editor's text
  // with it; a post has closed the editor before.
  connect(model_.get(), &DataSetModel::stateChanged, this, [this] {
    const TDataSet* dataSet = model_->DataSet();
    if (state() != EditingState || !dataSet || dataSet->State() != DataSetState::Browse) return;
    // The base class is called directly: the grid's own closeEditor could post, and here the text
    // is to be dropped.
    if (QWidget* editor = indexWidget(currentIndex()))
      QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  });
}

// The model is a member and is destroyed before the QTableView base, so the view has to let go of
// it first.
TQuorixDBgrid::~TQuorixDBgrid() { setModel(nullptr); }

void TQuorixDBgrid::SetDataSet(TDataSet* dataSet) {
  model_->SetDataSet(dataSet);
  ResolveColumnColors();
}
TDataSet* TQuorixDBgrid::DataSet() const { return model_->DataSet(); }
DataSetDelegate& TQuorixDBgrid::Delegate() const { return *painter_; }
void TQuorixDBgrid::SetPermissions(bool canModify, bool canInsert) {
  model_->SetPermissions(canModify, canInsert);
}

void TQuorixDBgrid::EstablecerColores(bool pBoDefault, char pChItem, const GridColor& pColor) {
  colors_.EstablecerColores(pBoDefault, pChItem, pColor);
  viewport()->update();
}

void TQuorixDBgrid::SetColumnColor(const std::string& fieldName, const GridColor& color) {
  // Names are kept in upper case so that the lookup ignores case. A colour may be set before the
  // dataset has such a column; it takes effect when the columns are resolved.
  columnColors_[UpperCase(fieldName)] = color;
  ResolveColumnColors();
  viewport()->update();
}

// Translates colours by field name into a list by column, so that paint needs an index and not a
// search for each cell. Columns without a field or a colour stay empty.
void TQuorixDBgrid::ResolveColumnColors() {
  colorsByColumn_.assign(static_cast<size_t>(model_->columnCount()), std::nullopt);
  for (int c = 0; c < model_->columnCount(); ++c) {
    const TField* field = model_->ColumnField(c);
    if (!field) continue;
    if (const auto it = columnColors_.find(UpperCase(field->FieldName()));
        it != columnColors_.end())
      colorsByColumn_[static_cast<size_t>(c)] = it->second;
  }
}

QColor TQuorixDBgrid::Resolve(const GridColor& color) const {
  const QPalette& p = palette();
  switch (color.system) {
    case GridColor::System::None: return QColor::fromRgb(color.rgb);
    case GridColor::System::Window: return p.color(QPalette::Base);
    case GridColor::System::WindowText: return p.color(QPalette::Text);
    case GridColor::System::InfoBackground: return p.color(QPalette::ToolTipBase);
    // Taken from the active group, so the current row keeps its look when the window loses the
    // focus.
    case GridColor::System::Highlight: return p.color(QPalette::Active, QPalette::Highlight);
    case GridColor::System::HighlightText:
      return p.color(QPalette::Active, QPalette::HighlightedText);
    case GridColor::System::ScrollBar: return p.color(QPalette::Button);
    case GridColor::System::InactiveCaption:
      return p.color(QPalette::Inactive, QPalette::Highlight);
  }
  // Reached when the value is none of the listed ones; the ordinary cell background is the
  // fallback.
  return p.color(QPalette::Base);
}

void TQuorixDBgrid::CrearVinculos(const std::vector<std::string>& campos, const Variant& paths) {
  links_.CrearVinculos(campos, paths);
}

// Links work only while the grid is shown, however many have been set up.
bool TQuorixDBgrid::LinksActive() const { return links_.FVincular() && isVisible(); }

// Goes over the whole header, linked or not: a title without a link becomes bold and black, a
// linked one also blue and underlined. A column without a field is asked about under an empty
// name.
void TQuorixDBgrid::UpdateTitles() {
  QFont bold = horizontalHeader()->font();
  bold.setBold(true);
  QFont linked = bold;
  linked.setUnderline(true);
  for (int c = 0; c < model_->columnCount(); ++c) {
    const TField* field = model_->ColumnField(c);
    const TitleLook look = links_.HoverTitle(field ? field->FieldName() : std::string());
    model_->SetTitleLook(c, look.underline ? linked : bold,
                         look.blue ? QColor(0, 0, 255) : QColor(Qt::black));
  }
}

void TQuorixDBgrid::OpenLink(int column) {
  const TField* field = model_->ColumnField(column);
  TDataSet* dataSet = model_->DataSet();
  if (!field || !dataSet || !dataSet->Active()) return;
  const std::string* path = links_.PathOf(field->FieldName());
  if (!path) return;
  try {
    const bool textField =
        field->DataType() == FieldType::String || field->DataType() == FieldType::Memo;
    const std::string condition = LinkCondition(field->FieldName(), textField, field->AsString());
    // The company comes from the record itself when it has COD_EMPR, otherwise from the callback,
    // and is 0 when there is neither.
    const TField* empr = dataSet->FindField("COD_EMPR");
    const int company = empr ? empr->AsInteger() : (company_ ? company_() : 0);
    const LanzamientoGrafica launch = ConstruirVinculo(*path, condition, company);
    if (shell_) AbrirVinculo(launch, *shell_, giveHandOff_);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

bool TQuorixDBgrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() && LinksActive()) {
    if (event->type() == QEvent::MouseMove) {
      UpdateTitles();
    } else if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A plain right click opens the link. The left button is left alone, as it sorts by the
      // column.
      if (mouse->button() == Qt::RightButton && mouse->modifiers() == Qt::NoModifier) {
        OpenLink(horizontalHeader()->logicalIndexAt(mouse->position().toPoint()));
      }
    }
  }
  // The event is passed on in every case, so the header keeps its normal behaviour.
  return QTableView::eventFilter(watched, event);
}

// Writes the open editor's text into the record just before a post. It does nothing when no editor
// is open, and leaves by Abort when the value is refused.
void TQuorixDBgrid::CommitEditor() {
  if (state() != EditingState) return;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  // An editor left behind on another record than the one posted gives it nothing.
  if (currentIndex().row() != model_->CurrentRow())
    return QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  // Cleared first, so that an earlier refusal is not taken for one of this commit.
  refused_ = false;
  commitData(editor);
  if (refused_) {
    // The editor stays open with the focus, so the user can correct the text; the handler of
    // errorRaised has dealt with the message, so Abort stops the post without a second one.
    editor->setFocus();
    Abort();
  }
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Posts when the record is being edited or inserted and is harmless otherwise, so Enter on an
// unchanged record costs nothing. Failures are shown here and do not reach the Qt event code that
// called.
void TQuorixDBgrid::PostRecord() {
  TDataSet* dataSet = model_->DataSet();
  if (!dataSet || !dataSet->Active()) return;
  try {
    if (dataSet->State() == DataSetState::Edit || dataSet->State() == DataSetState::Insert)
      dataSet->Post();
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

bool TQuorixDBgrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // A key typed into a cell changes the record: it enters edit state before the editor takes
  // the key (a record refused for editing gets no editor).
  if (trigger == AnyKeyPressed && state() != EditingState && event &&
      event->type() == QEvent::KeyPress && (model_->flags(index) & Qt::ItemIsEditable)) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys without printable text, such as the arrows, do not touch the record. Returning false
    // tells the view that no editor was opened.
    if (!text.isEmpty() && text.at(0).isPrint() && !model_->BeginEdit(index)) return false;
  }
  return QTableView::edit(index, trigger, event);
}

void TQuorixDBgrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Enter in an editor posts the record; leaving the row posts it on its own way.
  const bool submit = hint == QAbstractItemDelegate::SubmitModelCache;
  // The submit hint is replaced by NoHint for the base class, because the post is done here.
  QTableView::closeEditor(editor, submit ? QAbstractItemDelegate::NoHint : hint);
  // While the current cell is changing, SetCurrentRow will post the record, and a post here would
  // come too early.
  if (submit && !changingRow_) PostRecord();
}

void TQuorixDBgrid::keyPressEvent(QKeyEvent* event) {
  TDataSet* dataSet = model_->DataSet();
  if (dataSet && dataSet->Active() && state() != EditingState) {
    // Enter with no editor open still posts, for instance after a value was committed and the cell
    // left.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (dataSet->State() == DataSetState::Edit || dataSet->State() == DataSetState::Insert)) {
      PostRecord();
      return;
    }
    try {
      if (event->key() == Qt::Key_Escape &&
          (dataSet->State() == DataSetState::Edit || dataSet->State() == DataSetState::Insert)) {
        dataSet->Cancel();
        return;
      }
      // In an empty grid the current row is -1 and so is rowCount() - 1, so Down starts the first
      // record there as well.
      if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
          currentIndex().row() == model_->rowCount() - 1) {
        // Below the last row a new record starts, only when inserting is allowed.
        if (model_->CanInsert() && dataSet->State() == DataSetState::Browse) dataSet->Append();
        return;
      }
    } catch (const SilentAbort&) {
      return;
    } catch (const std::exception& e) {
      ShowError(e);
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

void TQuorixDBgrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Tells closeEditor, which the base call below may trigger, that the row change itself takes
  // care of the post.
  changingRow_ = true;
  QTableView::currentChanged(current, previous);  // an open editor is committed and closed
  changingRow_ = false;
  // A row the dataset takes out or puts in moves the current cell: the dataset's own cursor
  // decides where it ends (FollowDataSetRow).
  if (following_ || model_->RowsChanging() || !current.isValid() || current.row() == previous.row())
    return;
  try {
    model_->SetCurrentRow(current.row());  // leaving a row posts it
  } catch (const SilentAbort&) {
    // the post was refused and said so: the grid stays on the record
  } catch (const std::exception& e) {
    ShowError(e);
  }
  // Brings the cell back to where the dataset really is. If a move from row 4 to 5 is refused, the
  // cursor is still on 4 and the cell returns there.
  FollowDataSetRow(model_->CurrentRow());
  viewport()->update();
}

// Moves the current cell to the dataset's row and keeps the column, or takes the first if there
// was none. setCurrentIndex calls currentChanged, which sees following_ and does not move the
// dataset again. A row out of range moves nothing.
void TQuorixDBgrid::FollowDataSetRow(int row) {
  if (following_) return;
  following_ = true;
  if (row >= 0 && row < model_->rowCount()) {
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (currentIndex().row() != row) setCurrentIndex(model_->index(row, std::max(0, column)));
  }
  following_ = false;
  // Needed even when the cell did not move, because the highlight and stripes depend on the
  // current row.
  viewport()->update();
}

std::string TQuorixDBgrid::Caption() const {
  // Titled as the grid's window is, as the other messages of that window are.
  const QString title = window()->windowTitle();
  return title.isEmpty() ? "Quorix" : title.toStdString();
}

void TQuorixDBgrid::ShowError(const std::exception& e) {
  if (prompt_) ShowFailure(*prompt_, e, Caption());
}

}  // namespace quorix
