/*
 * Turns dataset rows into the labelled values of a chart: the definition's columns are first
 * resolved to fields, then the rows are read by index. A missing or non-numeric column therefore
 * throws before the first row is read.
 */
#include "framework/graph/graph_points.h"

#include "data/dataset.h"
#include "data/field.h"

namespace quorix {
namespace {

const TField& FieldOf(const TDataSet& rows, const std::string& name) {
  const TField* field = rows.FindField(name);
  if (!field)
    throw GraphDefinitionError("La gráfica usa el campo " + name + ", que no está en los datos.");
  return *field;
}

}  // namespace

std::vector<GraphPoint> GraphPoints(TDataSet& rows, const GraphDefinition& definition) {
  const TField& label = FieldOf(rows, definition.labelField);
  std::vector<const TField*> values;
  for (const std::string& name : definition.valueFields) {
    const TField& field = FieldOf(rows, name);
    if (!IsNumberType(field.DataType()))
      throw GraphDefinitionError("La gráfica usa el campo " + name + ", que no es numérico.");
    values.push_back(&field);
  }
  std::vector<GraphPoint> points;
  for (int row = 0; row < rows.RowCount(); ++row) {
    const std::string name = rows.RowText(row, label);
    for (const TField* field : values) {
      const Variant& v = rows.RowValue(row, *field);
      // With two value columns, a row named "Ventas" gives two points such as "Ventas - Mínimo"
      // and "Ventas - Máximo"; with one, its point is just "Ventas". A null still yields a point,
      // so each row gives the same number of them.
      points.push_back({values.size() > 1 ? name + " - " + field->DisplayLabel() : name,
                        v.IsEmptyOrNull() ? 0.0 : v.AsDouble()});
    }
  }
  return points;
}

// Uses the same type test as GraphPoints, so a column listed here passes its numeric check.
std::vector<std::string> NumericFields(const TDataSet& rows) {
  std::vector<std::string> out;
  for (int i = 0; i < rows.FieldCount(); ++i)
    if (IsNumberType(rows.Fields(i).DataType())) out.push_back(rows.Fields(i).FieldName());
  return out;
}

}  // namespace quorix
