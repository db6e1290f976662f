#include "widgets/ui/dataset_delegate.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "data/field.h"
#include "widgets/ui/dataset_model.h"

namespace quorix {

namespace {

bool IsDate(FieldType t) {
  return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

// Set on a line editor once the person typed into it.
constexpr const char* kTypedProperty = "quorixTyped";

// A popup text editor for memo fields: it opens larger than the cell, over the grid.
class MemoEditor : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
};

}  // namespace

DataSetDelegate::DataSetDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

const DataSetModel* DataSetDelegate::ModelOf(const QModelIndex& index) {
  return qobject_cast<const DataSetModel*>(index.model());
}

const TField* DataSetDelegate::FieldOf(const QModelIndex& index) {
  const DataSetModel* model = ModelOf(index);
  return model ? model->ColumnField(index.column()) : nullptr;
}

QString DataSetDelegate::QtDateFormat(const std::string& mask, bool date, bool time) {
  if (mask.empty()) {
    if (date && time) return QStringLiteral("dd/MM/yyyy HH:mm:ss");
    return date ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("HH:mm:ss");
  }
  QString out;
  for (size_t i = 0; i < mask.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mask[i])));
    size_t n = 1;
    while (i + n < mask.size() && std::tolower(static_cast<unsigned char>(mask[i + n])) == c) ++n;
    const QString run(static_cast<int>(n), QChar(c));
    switch (c) {
      case 'm': out += QString(static_cast<int>(n), 'M'); break;  // month
      case 'n': out += QString(static_cast<int>(n), 'm'); break;  // minutes
      case 'h': out += QString(static_cast<int>(n), 'H'); break;
      case 'd':
      case 'y':
      case 's': out += run; break;
      default: out += QString::fromStdString(mask.substr(i, n)); break;
    }
    i += n;
  }
  return out;
}

QWidget* DataSetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  const TField* field = FieldOf(index);
  if (!field) return QStyledItemDelegate::createEditor(parent, option, index);
  const FieldType type = field->DataType();
  if (field->Kind() == FieldKind::Lookup) {
    auto* combo = new QComboBox(parent);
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
    edit->setDisplayFormat(
        QtDateFormat(field->DisplayFormat, type != FieldType::Time, type != FieldType::Date));
    edit->setCalendarPopup(type != FieldType::Time);
    return edit;
  }
  auto* line = new QLineEdit(parent);
  line->setFrame(false);
  // Typing into the cell puts its record in edit state, so that any post takes the text.
  if (auto* model = const_cast<DataSetModel*>(ModelOf(index))) {
    const QPersistentModelIndex cell(index);
    connect(line, &QLineEdit::textEdited, line, [line, model, cell] {
      line->setProperty(kTypedProperty, true);  // the record's state change keeps the text
      model->BeginEdit(cell);
    });
  }
  if (IsNumberType(type)) {
    const QString sep = QRegularExpression::escape(QString(QChar(settings_.decimal_separator)));
    const QString thousands =
        QRegularExpression::escape(QString(QChar(settings_.thousand_separator)));
    const QString pattern = IsIntegerType(type)
                                ? QStringLiteral("-?[0-9%1]*").arg(thousands)
                                : QStringLiteral("-?[0-9%1]*(%2[0-9]*)?").arg(thousands, sep);
    line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
    line->setAlignment(Qt::AlignRight);
  } else if (type == FieldType::String) {
    if (field->Size() > 0) line->setMaxLength(field->Size());
    if (field->Tag == 1) {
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
    combo->setCurrentIndex(combo->findText(index.data(Qt::DisplayRole).toString()));
  } else if (auto* memo = dynamic_cast<QPlainTextEdit*>(editor)) {
    memo->setPlainText(value.toString());
  } else if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
    date->setDateTime(value.isValid() ? value.toDateTime() : QDateTime::currentDateTime());
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    if (line->property(kTypedProperty).toBool()) return;  // what the person typed stays
    const TField* field = FieldOf(index);
    if (field && IsNumberType(field->DataType()) && value.isValid()) {
      QString text = IsIntegerType(field->DataType()) ? QString::number(value.toLongLong())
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
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText());
  } else if (auto* memo = dynamic_cast<QPlainTextEdit*>(editor)) {
    model->setData(index, memo->toPlainText());
  } else if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
    model->setData(index, date->dateTime());
  } else if (auto* line = qobject_cast<QLineEdit*>(editor);
             line && field && IsNumberType(field->DataType())) {
    // Read with the session's separators; a text that is no number of the field's type leaves
    // the value as it was and says so.
    if (auto* dataModel = qobject_cast<DataSetModel*>(model))
      dataModel->SetTypedText(index, line->text(), settings_);
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
  }
}

void DataSetDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const TField* field = FieldOf(index);
  if (field && IsNumberType(field->DataType()) && !IsIntegerType(field->DataType()) &&
      field->DisplayFormat.empty() && settings_.decimal_separator != '.')
    option->text.replace(QChar('.'), QChar(settings_.decimal_separator));
}

void DataSetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  if (dynamic_cast<QPlainTextEdit*>(editor)) {
    // The memo editor opens over the grid, wider and six lines high.
    QRect r = option.rect;
    r.setWidth(std::max(r.width(), 320));
    r.setHeight(std::max(r.height(), option.fontMetrics.lineSpacing() * 6 + 8));
    editor->setGeometry(r);
    editor->raise();
    return;
  }
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

}  // namespace quorix
