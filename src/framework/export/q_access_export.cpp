/*
 * Writes the chosen fields of a dataset to a SQLite database file with a single table. The export
 * builds the CREATE TABLE text first, which also checks the dataset and the choice of fields, then
 * inserts each row through one prepared statement inside one transaction. The rows go to the
 * temporary file of an ExportFile, so the target changes only once the database is committed and
 * closed. CREATE and INSERT both take their columns from ChosenExportFields, and the INSERT names
 * none, so the two lists must keep the same order.
 */
#include "framework/export/q_access_export.h"

#include <sqlite3.h>

#include <memory>

#include "data/dataset.h"
#include "data/sqlite_values.h"
#include "framework/export/export_fields.h"
#include "framework/export/export_file.h"
#include "platform/error.h"

namespace quorix {

namespace {

// The new database file, open for the time of the export.
class DatabaseFile {
 public:
  explicit DatabaseFile(const std::filesystem::path& path) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      // A failed open can still hand back a connection that holds the message, so the text is
      // copied before the close. The close is needed here because the destructor does not run when
      // the constructor throws.
      const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw DatabaseError(message);
    }
  }
  ~DatabaseFile() { sqlite3_close(db_); }
  DatabaseFile(const DatabaseFile&) = delete;
  DatabaseFile& operator=(const DatabaseFile&) = delete;

  sqlite3* get() const { return db_; }
  void Exec(const std::string& sql) {
    sqlite::Statement s(sqlite::Prepare(db_, sql));
    if (sqlite3_step(s.get()) != SQLITE_DONE) sqlite::Fail(db_, sql);
  }

 private:
  sqlite3* db_ = nullptr;
};

std::string TableName(const TDataSet& dataSet) {
  const std::string quoted = QuotedSqlName(dataSet.Name());
  // A name that is empty or made only of double quotes comes out as an empty pair, and the table
  // is then called Datos.
  return quoted == "\"\"" ? "\"Datos\"" : quoted;
}

// Binds a field's value: dates and date-times as ISO 8601 text, and as Null unless after day 0
// (a date as its day); everything else as it stands. Texts are read in place: `value` and
// `dateText` must stay as they are until the row is stepped.
void BindColumn(sqlite3_stmt* s, int index, const TField& f, const Variant& value,
                std::string& dateText) {
  const bool date = f.DataType() == FieldType::Date || f.DataType() == FieldType::DateTime;
  if (!date || value.IsEmptyOrNull()) {
    sqlite::Bind(s, index, value, FormatIso, sqlite::BindCopy::InPlace);
    return;
  }
  const TDateTime d = value.AsDateTime();
  if (!(d.Value() > 0)) {
    sqlite3_bind_null(s, index);
    return;
  }
  dateText.clear();
  AppendIso(dateText, f.DataType() == FieldType::Date ? TDateTime(d.DatePart()) : d);
  sqlite3_bind_text64(s, index, dateText.data(), dateText.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

FileRequest TQAccessExport::SaveRequest() {
  FileRequest request;
  request.filters = {{"Base de datos SQLite", "*.sqlite"}};
  request.defaultExtension = "sqlite";
  return request;
}

ExportProgressText TQAccessExport::ProgressText() {
  return {"Quorix HCM - Exportar MS Access", "Exportando MS Access, espere por favor."};
}

std::string TQAccessExport::CreateTableStatement() const {
  if (!dataSet_) throw DatabaseError("Debe establecer un dataset válido para exportar.");
  std::string columns;
  for (const TField* f : ChosenExportFields(*dataSet_, campos_, ExportTarget::Database))
    columns += (columns.empty() ? "" : ",") + *DatabaseColumnDefinition(*f);
  if (columns.empty()) throw Error("No ha seleccionado campos para Exportar.");
  return "CREATE TABLE " + TableName(*dataSet_) + " (" + columns + ")";
}

bool TQAccessExport::ExportarDataSet(const std::filesystem::path& file, IProgress* progress) {
  const std::string create = CreateTableStatement();
  const std::vector<const TField*> fields =
      ChosenExportFields(*dataSet_, campos_, ExportTarget::Database);
  std::string insert = "INSERT INTO " + TableName(*dataSet_) + " VALUES (";
  for (size_t i = 0; i < fields.size(); ++i) insert += i ? ",?" : "?";
  insert += ")";

  ExportFile out(file);
  {
    DatabaseFile db(out.TemporaryPath());
    db.Exec(create);
    db.Exec("BEGIN");
    sqlite::Statement statement(sqlite::Prepare(db.get(), insert));
    sqlite3_stmt* s = statement.get();
    std::vector<Variant> values(fields.size());
    // One text per column, because SQLite reads the bound dates in place: a shared buffer would be
    // overwritten by the next date before the step.
    std::vector<std::string> dateTexts(fields.size());
    const bool complete = ForEachExportRow(*dataSet_, progress, ProgressText(), [&](int row) {
      dataSet_->RowValues(row, fields, values);
      for (size_t i = 0; i < fields.size(); ++i)
        BindColumn(s, static_cast<int>(i) + 1, *fields[i], values[i], dateTexts[i]);
      if (sqlite3_step(s) != SQLITE_DONE) sqlite::Fail(db.get(), insert);
      // The statement must be reset before its parameters can be bound for the next row.
      sqlite3_reset(s);
    });
    // Leaving here closes the database uncommitted, and then `out` removes the temporary file.
    if (!complete) return false;
    db.Exec("COMMIT");
  }
  // The block above has closed the database, so the file is whole when it is synced and renamed.
  out.Commit();
  return true;
}

}  // namespace quorix
