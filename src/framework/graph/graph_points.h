#pragma once
// The points of a dynamic graph: one per row of the dataset and value column, in row order, the
// row's label column's display text naming it (with the value column's label after " - " when
// the graph has several value columns).

#include <string>
#include <vector>

#include "framework/graph/graph_definition.h"

namespace quorix {

class TDataSet;

struct GraphPoint {
  std::string label;
  double value = 0;  // 0 for a null value
  friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

// Reads every row of the open `rows` (the cursor comes back to its record). Throws
// GraphDefinitionError("La gráfica usa el campo X, que no está en los datos.") for a column the
// dataset lacks, and for a value column whose values are not numbers.
std::vector<GraphPoint> GraphPoints(TDataSet& rows, const GraphDefinition& definition);

// The columns of `rows` a graph may use for values: its numeric fields, by name.
std::vector<std::string> NumericFields(const TDataSet& rows);

}  // namespace quorix
