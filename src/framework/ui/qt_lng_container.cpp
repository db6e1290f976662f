/*
 * Presents a Qt form as a flat list of language components whose captions, hints and item texts
 * can be read and replaced without knowing the widget classes. The constructor walks the form once
 * and wraps the form, its descendants and the given reports; the datasets are left to a
 * DataSetContainer. A wrapper chooses its text properties when it is built and answers nullopt for
 * a text its object lacks. The wrappers keep plain pointers and widgets added later are not seen,
 * so the container must be used while those objects live.
 */
#include "framework/ui/qt_lng_container.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "framework/language/dataset_container.h"
#include "framework/ui/data_binding.h"

namespace quorix {

namespace {

// Both conversions go through UTF-8, so accented texts survive the round trip.
std::string S(const QString& q) { return q.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The Qt property of the object that stands for one of the suite's published properties.
const char* CaptionProperty(const QObject* o, bool isForm) {
  // Asked first, so a form that also declares a Caption is still handled through its window title.
  if (isForm) return "windowTitle";
  if (qobject_cast<const QLabel*>(o) || qobject_cast<const QAbstractButton*>(o) ||
      qobject_cast<const QAction*>(o))
    return "text";
  if (qobject_cast<const QGroupBox*>(o) || qobject_cast<const QMenu*>(o)) return "title";
  // Looks for a declared property only; indexOfProperty does not see dynamic ones. Qt's own
  // classes were tested before, so a QLabel subclass that declares Caption still uses "text".
  if (o->metaObject()->indexOfProperty("Caption") >= 0) return "Caption";
  return nullptr;
}

const char* HintProperty(const QObject* o) {
  // Here the declared property wins: every widget has a toolTip, so testing that first would hide
  // a widget's own Hint.
  if (o->metaObject()->indexOfProperty("Hint") >= 0) return "Hint";
  if (o->isWidgetType() || qobject_cast<const QAction*>(o)) return "toolTip";
  return nullptr;
}

class QtComponent : public ILngComponent {
 public:
  // The chosen names are string literals, so the stored pointers stay valid without a copy.
  QtComponent(QObject* o, bool isForm)
      : o_(o), caption_(CaptionProperty(o, isForm)), hint_(HintProperty(o)) {}

  const void* Identity() const override { return o_; }
  std::string Name() const override { return S(o_->objectName()); }

  // nullopt means the object has no caption at all, which differs from an empty caption.
  std::optional<std::string> Caption() const override {
    if (!caption_) return std::nullopt;
    return S(o_->property(caption_).toString());
  }
  void SetCaption(const std::string& t) override {
    if (caption_) o_->setProperty(caption_, Q(t));
  }
  std::optional<std::string> Hint() const override {
    if (!hint_) return std::nullopt;
    return S(o_->property(hint_).toString());
  }
  void SetHint(const std::string& t) override {
    if (hint_) o_->setProperty(hint_, Q(t));
  }

  // Gathers the texts by widget class, with a declared Items property as the last resort. A table
  // column without a header item yields an empty text, so that positions in the list keep matching
  // the columns.
  std::optional<std::vector<std::string>> Items() const override {
    std::vector<std::string> items;
    if (auto* c = qobject_cast<QComboBox*>(o_)) {
      for (int i = 0; i < c->count(); ++i) items.push_back(S(c->itemText(i)));
    } else if (auto* l = qobject_cast<QListWidget*>(o_)) {
      for (int i = 0; i < l->count(); ++i) items.push_back(S(l->item(i)->text()));
    } else if (auto* t = qobject_cast<QTabWidget*>(o_)) {
      for (int i = 0; i < t->count(); ++i) items.push_back(S(t->tabText(i)));
    } else if (auto* tw = qobject_cast<QTableWidget*>(o_)) {
      for (int i = 0; i < tw->columnCount(); ++i)
        items.push_back(tw->horizontalHeaderItem(i) ? S(tw->horizontalHeaderItem(i)->text())
                                                    : std::string());
    } else if (auto* tr = qobject_cast<QTreeWidget*>(o_)) {
      for (int i = 0; i < tr->columnCount(); ++i) items.push_back(S(tr->headerItem()->text(i)));
    } else if (o_->metaObject()->indexOfProperty("Items") >= 0) {
      for (const QString& s : o_->property("Items").toStringList()) items.push_back(S(s));
    } else {
      return std::nullopt;
    }
    return items;
  }
  // Replaces texts in place and never adds or removes entries of the Qt widgets: five texts for a
  // combo box of three change three, and two texts change the first two. Item data and the
  // selection are thus kept.
  void SetItems(const std::vector<std::string>& items) override {
    const int n = static_cast<int>(items.size());
    if (auto* c = qobject_cast<QComboBox*>(o_)) {
      for (int i = 0; i < n && i < c->count(); ++i) c->setItemText(i, Q(items[i]));
    } else if (auto* l = qobject_cast<QListWidget*>(o_)) {
      for (int i = 0; i < n && i < l->count(); ++i) l->item(i)->setText(Q(items[i]));
    } else if (auto* t = qobject_cast<QTabWidget*>(o_)) {
      for (int i = 0; i < n && i < t->count(); ++i) t->setTabText(i, Q(items[i]));
    } else if (auto* tw = qobject_cast<QTableWidget*>(o_)) {
      QStringList labels;
      for (const std::string& s : items) labels << Q(s);
      // Qt creates missing header items here and ignores labels beyond the last column, so no
      // bound is needed.
      tw->setHorizontalHeaderLabels(labels);
    } else if (auto* tr = qobject_cast<QTreeWidget*>(o_)) {
      for (int i = 0; i < n && i < tr->columnCount(); ++i)
        tr->headerItem()->setText(i, Q(items[i]));
    } else {
      // Replaces the whole list, unlike the branches above. On an object that declares no Items,
      // this only stores a dynamic property, which Items() does not read.
      QStringList list;
      for (const std::string& s : items) list << Q(s);
      o_->setProperty("Items", list);
    }
  }
  // For the Qt widgets -1 means that nothing is selected, while nullopt means that the object has
  // no selection to speak of.
  std::optional<int> ItemIndex() const override {
    if (auto* c = qobject_cast<QComboBox*>(o_)) return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(o_)) return l->currentRow();
    if (auto* t = qobject_cast<QTabWidget*>(o_)) return t->currentIndex();
    if (o_->metaObject()->indexOfProperty("ItemIndex") >= 0)
      return o_->property("ItemIndex").toInt();
    return std::nullopt;
  }
  void SetItemIndex(int i) override {
    if (auto* c = qobject_cast<QComboBox*>(o_)) return c->setCurrentIndex(i);
    if (auto* l = qobject_cast<QListWidget*>(o_)) return l->setCurrentRow(i);
    if (auto* t = qobject_cast<QTabWidget*>(o_)) return t->setCurrentIndex(i);
    o_->setProperty("ItemIndex", i);
  }

  // ILngReport is an interface beside QObject, so a dynamic_cast is needed to cross from one base
  // to the other; it gives nullptr for objects that are no reports.
  ILngReport* Report() override { return dynamic_cast<ILngReport*>(o_); }
  TDataSet* DataSet() const override { return BoundDataSet(o_); }
  // A label stands for the field of its buddy, the widget it is attached to. A missing buddy or a
  // buddy without a DataField property gives nullopt, so the label counts as an ordinary one.
  std::optional<std::string> FocusDataField() const override {
    auto* label = qobject_cast<QLabel*>(o_);
    if (!label || !label->buddy()) return std::nullopt;
    const QVariant field = label->buddy()->property("DataField");
    if (!field.isValid()) return std::nullopt;
    return S(field.toString());
  }

 private:
  QObject* o_;
  const char* caption_;
  const char* hint_;
};

// A report handed over separately from the form's widgets: it has no name, and its texts are
// reached through Report().
class ReportComponent : public ILngComponent {
 public:
  explicit ReportComponent(ILngReport* report) : report_(report) {}
  const void* Identity() const override { return report_; }
  std::string Name() const override { return {}; }
  ILngReport* Report() override { return report_; }

 private:
  ILngReport* report_;
};

// Inner parts of Qt's own widgets, which are no components of the form.
bool IsInnerPart(const QObject* o, const QObject* form) {
  if (o->objectName().startsWith("qt_")) return true;
  // Climbs from the parent up to the form, which is itself not tested. The line edit of an
  // editable combo box, for example, has the combo box above it and is left out.
  for (const QObject* p = o->parent(); p && p != form; p = p->parent())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
        qobject_cast<const QTabBar*>(p))
      return true;
  // Tab bars and headers are left out themselves too, since their texts are handled as the items
  // of the tab widget, table or tree.
  return qobject_cast<const QTabBar*>(o) || qobject_cast<const QHeaderView*>(o);
}

}  // namespace

QtLngContainer::QtLngContainer(QWidget* form, const std::vector<TDataSet*>& dataSets,
                               const std::vector<ILngReport*>& reports) {
  // The form comes first, and it is the only component built with isForm set.
  components_.push_back(std::make_unique<QtComponent>(form, true));
  for (QObject* o : form->findChildren<QObject*>())
    if (!IsInnerPart(o, form)) components_.push_back(std::make_unique<QtComponent>(o, false));
  for (ILngReport* r : reports)
    if (r) components_.push_back(std::make_unique<ReportComponent>(r));
  dataSets_ = std::make_unique<DataSetContainer>(dataSets);
}

// Defined here because unique_ptr needs the complete DataSetContainer type to delete it.
QtLngContainer::~QtLngContainer() = default;

// The order is the form, its descendants, the reports and then the datasets. The pointers are
// borrowed and end with the container.
std::vector<ILngComponent*> QtLngContainer::Components() {
  std::vector<ILngComponent*> out;
  for (const auto& c : components_) out.push_back(c.get());
  for (ILngComponent* d : dataSets_->Components()) out.push_back(d);
  return out;
}

}  // namespace quorix
