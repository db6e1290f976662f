/*
 * Builds the editor of a dataset cell from its field's type and carries the value into it and back
 * to the model. createEditor picks the widget, and the later steps recognise it by its widget
 * class, so a new kind of editor has to be handled in each of them. Numbers travel as text:
 * setEditorData writes them with the session's decimal separator and ReadNumber parses them with
 * the same settings, which must be in place before the editor is created because its validator is
 * built from them. Values are stored through the model's setData, never straight into the dataset.
 */
#include "widgets/ui/dataset_delegate.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <limits>

#include "data/field.h"
#include "widgets/ui/dataset_model.h"

namespace quorix {

namespace {

bool IsIntegral(FieldType t) {
  return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::LargeInt;
}
bool IsDate(FieldType t) {
  return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

// The range of an integral field's type.
std::pair<qlonglong, qlonglong> Range(FieldType t) {
  switch (t) {
    case FieldType::SmallInt:
      return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    case FieldType::Integer:
      return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // LargeInt spans the whole of qlonglong, so for it the range test cannot fail; a larger number
    // is already refused by toLongLong.
    default: return {std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()};
  }
}

// A popup text editor for memo fields: it opens larger than the cell, over the grid.
class MemoEditor : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
};

}  // namespace

DataSetDelegate::DataSetDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

const DataSetModel* DataSetDelegate::ModelOf(const QModelIndex& index) {
  // Gives null when the index belongs to another kind of model, such as a proxy; FieldOf then
  // gives null too and createEditor falls back to Qt's own editor.
  return qobject_cast<const DataSetModel*>(index.model());
}

const TField* DataSetDelegate::FieldOf(const QModelIndex& index) {
  const DataSetModel* model = ModelOf(index);
  return model ? model->ColumnField(index.column()) : nullptr;
}

// Translates the mask run by run, a run being one letter repeated without regard to case. Lengths
// are kept, so "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy HH:mm".
QString DataSetDelegate::QtDateFormat(const std::string& mask, bool date, bool time) {
  if (mask.empty()) {
    if (date && time) return QStringLiteral("dd/MM/yyyy HH:mm:ss");
    return date ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("HH:mm:ss");
  }
  QString out;
  for (size_t i = 0; i < mask.size();) {
    // The cast to unsigned char is required: tolower is undefined for the negative values a plain
    // char can hold.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mask[i])));
    size_t n = 1;
    while (i + n < mask.size() && std::tolower(static_cast<unsigned char>(mask[i + n])) == c) ++n;
    const QString run(static_cast<int>(n), QChar(c));
    switch (c) {
      // Qt tells months from minutes by case, M against m, while the mask uses m and n.
      case 'm': out += QString(static_cast<int>(n), 'M'); break;  // month
      case 'n': out += QString(static_cast<int>(n), 'm'); break;  // minutes
      case 'h': out += QString(static_cast<int>(n), 'H'); break;
      case 'd':
      case 'y':
      case 's': out += run; break;
      // Other characters are copied from the mask itself, not from the lowered run, to keep their
      // case.
      default: out += QString::fromStdString(mask.substr(i, n)); break;
    }
    i += n;
  }
  return out;
}

QVariant DataSetDelegate::ReadNumber(const QString& text, const FormatSettings& s, bool integral,
                                     bool* ok) {
  *ok = true;
  QString t = text.trimmed();
  // Blank text is a success with an invalid variant, which the model stores as null; a failure is
  // told apart by ok.
  if (t.isEmpty()) return {};
  // Thousands separators go first. Were the decimal separator turned into a point before that,
  // "1.234,5" would lose both points and read as 12345.
  t.remove(QChar(s.thousand_separator));
  if (s.decimal_separator != '.') t.replace(QChar(s.decimal_separator), QChar('.'));
  if (integral) {
    const qlonglong v = t.toLongLong(ok);
    return *ok ? QVariant(v) : QVariant();
  }
  const double v = t.toDouble(ok);
  return *ok ? QVariant(v) : QVariant();
}

QWidget* DataSetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  const TField* field = FieldOf(index);
  if (!field) return QStyledItemDelegate::createEditor(parent, option, index);
  const FieldType type = field->DataType();
  // Tested before the data type, since a lookup field also has one: a lookup of type String would
  // otherwise get a plain line.
  if (field->Kind() == FieldKind::Lookup) {
    auto* combo = new QComboBox(parent);
    // With no active lookup dataset the list stays empty, nothing can be chosen and setModelData
    // leaves the cell alone.
    if (TDataSet* lookup = field->LookupDataSet; lookup && lookup->Active()) {
      const TField* result = lookup->FindField(field->LookupResultField);
      for (int row = 0; result && row < lookup->RowCount(); ++row)
        combo->addItem(QString::fromStdString(lookup->RowText(row, *result)));
    }
    return combo;
  }
  if (type == FieldType::Memo) return new MemoEditor(parent);
  if (IsDate(type)) {
    auto* edit = new QDateTimeEdit(parent);
    // The flags matter when the field has no mask: Date asks for the date part, Time for the time
    // part, DateTime for both.
    edit->setDisplayFormat(
        QtDateFormat(field->DisplayFormat, type != FieldType::Time, type != FieldType::Date));
    edit->setCalendarPopup(type != FieldType::Time);
    return edit;
  }
  auto* line = new QLineEdit(parent);
  line->setFrame(false);
  if (IsNumberType(type)) {
    // Escaped because a separator may be a pattern character: a bare point would let any character
    // through as the decimal separator.
    const QString sep = QRegularExpression::escape(QString(QChar(settings_.decimal_separator)));
    const QString thousands =
        QRegularExpression::escape(QString(QChar(settings_.thousand_separator)));
    // Whole numbers get no decimal part. With a point for thousands and a decimal comma,
    // "-1.234,5" passes for a float but not for an integer. The pattern does not check the range;
    // setModelData does.
    const QString pattern = IsIntegral(type)
                                ? QStringLiteral("-?[0-9%1]*").arg(thousands)
                                : QStringLiteral("-?[0-9%1]*(%2[0-9]*)?").arg(thousands, sep);
    line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
    line->setAlignment(Qt::AlignRight);
  } else if (type == FieldType::String) {
    if (field->Size() > 0) line->setMaxLength(field->Size());
    if (field->Tag == 1) {
      // textEdited fires for the user's typing and not for setText, so the handler does not call
      // itself. setText moves the cursor to the end, hence the saved position.
      connect(line, &QLineEdit::textEdited, line, [line](const QString& text) {
        const int cursor = line->cursorPosition();
        line->setText(text.toUpper());
        line->setCursorPosition(cursor);
      });
    }
  }
  return line;
}

void DataSetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QVariant value = index.data(Qt::EditRole);
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // Matched by the shown text, as the list holds texts. A text that is not in the list selects
    // nothing.
    combo->setCurrentIndex(combo->findText(index.data(Qt::DisplayRole).toString()));
  } else if (auto* memo = dynamic_cast<QPlainTextEdit*>(editor)) {
    memo->setPlainText(value.toString());
  } else if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
    // A null date opens at the current moment, as the editor has no empty state.
    date->setDateTime(value.isValid() ? value.toDateTime() : QDateTime::currentDateTime());
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    const TField* field = FieldOf(index);
    if (field && IsNumberType(field->DataType()) && value.isValid()) {
      // Fifteen significant digits are what a double holds reliably, so 0.1 shows as 0.1 without a
      // binary tail. No thousands separators are added.
      QString text = IsIntegral(field->DataType()) ? QString::number(value.toLongLong())
                                                   : QString::number(value.toDouble(), 'g', 15);
      if (settings_.decimal_separator != '.')
        text.replace(QChar('.'), QChar(settings_.decimal_separator));
      line->setText(text);
    } else {
      line->setText(value.toString());
    }
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void DataSetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
  const TField* field = FieldOf(index);
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // Without a choice the stored key stays as it was.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText());
  } else if (auto* memo = dynamic_cast<QPlainTextEdit*>(editor)) {
    model->setData(index, memo->toPlainText());
  } else if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
    model->setData(index, date->dateTime());
  } else if (auto* line = qobject_cast<QLineEdit*>(editor);
             line && field && IsNumberType(field->DataType())) {
    bool ok = false;
    const QVariant number = ReadNumber(line->text(), settings_, IsIntegral(field->DataType()), &ok);
    if (!ok) return;  // the validator lets only numbers through; anything else keeps the value
    // A blank line skips the range test and goes on to setData, which clears the field.
    if (number.isValid() && IsIntegral(field->DataType())) {
      const auto [low, high] = Range(field->DataType());
      // Out of range, the old value stays: SmallInt ends at 32767, so 40000 is dropped here
      // instead of being cut down to 16 bits.
      if (number.toLongLong() < low || number.toLongLong() > high) return;
    }
    model->setData(index, number);
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
  }
}

void DataSetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  if (dynamic_cast<QPlainTextEdit*>(editor)) {
    // The memo editor opens over the grid, wider and six lines high.
    QRect r = option.rect;
    r.setWidth(std::max(r.width(), 320));
    r.setHeight(std::max(r.height(), option.fontMetrics.lineSpacing() * 6 + 8));
    editor->setGeometry(r);
    // The enlarged editor overlaps its sibling widgets and has to be stacked above them.
    editor->raise();
    return;
  }
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

}  // namespace quorix
