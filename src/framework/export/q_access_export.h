#pragma once
// TQAccessExport: the desktop-database export. It creates a new SQLite database file with one
// table named after the dataset, a column per chosen field of a supported type, and a row per
// dataset row.

#include <filesystem>
#include <string>
#include <vector>

#include "framework/export/export_rows.h"
#include "platform/file_dialog.h"

namespace quorix {

class TDataSet;

class TQAccessExport {
 public:
  // The names of the fields to export, in order.
  const std::vector<std::string>& Campos() const { return campos_; }
  void SetCampos(std::vector<std::string> campos) { campos_ = std::move(campos); }
  // The dataset to read (not owned).
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }

  // What the save dialog asks: a SQLite file ("*.sqlite"), default extension "sqlite".
  static FileRequest SaveRequest();
  // The statement that creates the table: "CREATE TABLE" with the dataset's name and the column
  // of every chosen data field of a supported type (names quoted, their double quotes dropped).
  // Throws Error when no chosen field can be exported.
  std::string CreateTableStatement() const;

  // Writes the database file (replacing `file` only once complete). Dates and date-times are
  // written as ISO 8601 text, and as Null when not after day 0; floats as floating-point numbers;
  // the rest as their values. The dataset's cursor does not move. Returns false when the user
  // stopped the export (no file is left). Throws Error with the database's message when the file
  // cannot be created or filled, and DatabaseError without a dataset.
  bool ExportarDataSet(const std::filesystem::path& file, IProgress* progress = nullptr);

  static ExportProgressText ProgressText();

 private:
  std::vector<std::string> campos_;
  TDataSet* dataSet_ = nullptr;
};

}  // namespace quorix
