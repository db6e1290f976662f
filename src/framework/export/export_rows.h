#pragma once
// The row loop every export writer shares: each row the dataset shows, read without moving the
// cursor, with a progress window that lets the user stop.

#include <string>

#include "data/dataset.h"
#include "platform/progress.h"

namespace quorix {

// The caption and text of an export's progress window.
struct ExportProgressText {
  std::string caption;
  std::string text;
};

// Posts an edit in progress, then calls write(row) for every row of the dataset, in the order
// shown, telling `progress` (when given) every few hundred rows. Returns false when the user
// stopped the export, true when every row was written. Throws what `write` throws.
template <typename Write>
bool ForEachExportRow(TDataSet& dataSet, IProgress* progress, const ExportProgressText& text,
                      Write&& write) {
  dataSet.CheckBrowseMode();
  const int rows = dataSet.RowCount();
  if (!progress) {
    for (int row = 0; row < rows; ++row) write(row);
    return true;
  }
  constexpr int kStep = 256;
  ProgressScope scope(*progress, text.caption, text.text, rows);
  for (int row = 0; row < rows; ++row) {
    if (row % kStep == 0 && !scope.Step(row)) return false;
    write(row);
  }
  return scope.Step(rows);
}

}  // namespace quorix
