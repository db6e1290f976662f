#include "framework/export/q_access_export.h"

#include <sqlite3.h>

#include <memory>

#include "data/dataset.h"
#include "framework/export/export_fields.h"
#include "framework/export/export_file.h"
#include "platform/error.h"

namespace quorix {

namespace {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

class Database {
 public:
  explicit Database(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) Fail("");
  }
  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) Fail(sql);
    return std::unique_ptr<sqlite3_stmt, StatementFinalizer>(s);
  }
  [[noreturn]] void Fail(const std::string& sql) const {
    throw Error(db_ ? sqlite3_errmsg(db_.get()) : "out of memory", sql);
  }
  void Close() {
    if (sqlite3_close(db_.get()) != SQLITE_OK) Fail("");
    db_.release();
  }

 private:
  std::unique_ptr<sqlite3, DatabaseCloser> db_;
};

std::string TableName(const TDataSet& dataSet) {
  const std::string quoted = QuotedSqlName(dataSet.Name());
  return quoted == "\"\"" ? "\"Datos\"" : quoted;
}

// Binds a value to a parameter of the insert. Texts are bound in place: `value` and `scratch`
// (the text of a date) must stay as they are until the row is stepped.
int Bind(sqlite3_stmt* s, int index, const TField& f, const Variant& value, std::string& scratch) {
  if (value.IsEmptyOrNull()) return sqlite3_bind_null(s, index);
  switch (f.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer: return sqlite3_bind_int64(s, index, value.AsInt64());
    case FieldType::Float: return sqlite3_bind_double(s, index, value.AsDouble());
    case FieldType::Date:
    case FieldType::DateTime: {
      const TDateTime d = value.AsDateTime();
      if (!(d.Value() > 0)) return sqlite3_bind_null(s, index);
      scratch.clear();
      AppendIso(scratch, f.DataType() == FieldType::Date ? TDateTime(d.DatePart()) : d);
      return sqlite3_bind_text64(s, index, scratch.data(), scratch.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    case FieldType::Blob: {
      if (value.Type() == VarType::Blob) {
        const auto& bytes = value.AsBlob().bytes;
        return sqlite3_bind_blob64(s, index, bytes.data(), bytes.size(), SQLITE_STATIC);
      }
      scratch = value.AsString();
      return sqlite3_bind_blob64(s, index, scratch.data(), scratch.size(), SQLITE_STATIC);
    }
    default: {
      if (value.Type() != VarType::Text) scratch = value.AsString();
      const std::string& text = value.Type() == VarType::Text ? value.AsText() : scratch;
      return sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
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
    Database db(out.TemporaryPath());
    db.Exec(create);
    db.Exec("BEGIN");
    auto statement = db.Prepare(insert);
    sqlite3_stmt* s = statement.get();
    std::vector<Variant> values(fields.size());
    std::vector<std::string> scratch(fields.size());
    const bool complete = ForEachExportRow(*dataSet_, progress, ProgressText(), [&](int row) {
      dataSet_->RowValues(row, fields, values);
      for (size_t i = 0; i < fields.size(); ++i) {
        if (Bind(s, static_cast<int>(i) + 1, *fields[i], values[i], scratch[i]) != SQLITE_OK)
          db.Fail(insert);
      }
      if (sqlite3_step(s) != SQLITE_DONE) db.Fail(insert);
      sqlite3_reset(s);
    });
    if (!complete) return false;
    statement.reset();
    db.Exec("COMMIT");
    db.Close();
  }
  out.Commit();
  return true;
}

}  // namespace quorix
