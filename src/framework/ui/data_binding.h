#pragma once
// How a Qt control names the data it shows, for the language definitions and the data-aware
// code: the dynamic property "DataSet" (a TDataSet*) or "DataSource" (an SDataSource*), and for
// a data control the dynamic property "DataField" (the field's name).

#include <QObject>
#include <QVariant>
#include <string>

#include "data/data_source.h"
#include "data/dataset.h"

Q_DECLARE_METATYPE(quorix::TDataSet*)
Q_DECLARE_METATYPE(quorix::SDataSource*)

namespace quorix {

inline void SetDataSetProperty(QObject* control, TDataSet* dataSet) {
  control->setProperty("DataSet", QVariant::fromValue(dataSet));
}

// Binds a data control to a field of a data source.
inline void SetDataBinding(QObject* control, SDataSource* source, const std::string& field) {
  control->setProperty("DataSource", QVariant::fromValue(source));
  control->setProperty("DataField", QString::fromStdString(field));
}

// The dataset of the control's "DataSet", or of its "DataSource"; nullptr when none.
inline TDataSet* BoundDataSet(const QObject* control) {
  const QVariant d = control->property("DataSet");
  if (d.canConvert<TDataSet*>())
    if (TDataSet* set = d.value<TDataSet*>()) return set;
  const QVariant s = control->property("DataSource");
  if (s.canConvert<SDataSource*>())
    if (SDataSource* source = s.value<SDataSource*>()) return source->DataSet();
  return nullptr;
}

}  // namespace quorix
