#pragma once
// SQuery: a statement run directly on a local SQLite database (SDatabase). A SELECT opens as a
// dataset; when all its columns come from one table (or SMainTable names it) the dataset is
// live: posts and deletions are written to that table at once, keyed by its primary key (or by
// every old value when it has none). Other statements run with ExecSQL.

#include <string>

#include "data/dataset.h"
#include "data/params.h"
#include "data/string_list.h"

namespace quorix {

class SDatabase;

class SQuery : public TDataSet {
 public:
  explicit SQuery(std::string name = {});

  SDatabase* Database() const { return database_; }
  void SetDatabase(SDatabase* database) { database_ = database; }

  // The statement as lines; a change closes the query and rebuilds Params.
  TStringList& SQL() { return sql_; }
  TParams& Params() { return params_; }
  TParam& ParamByName(const std::string& name) { return params_.ParamByName(name); }

  // Runs a statement that returns no rows; returns the number of rows changed.
  int ExecSQL();
  int RowsAffected() const { return rowsAffected_; }

  // True when the open query can write its rows back (see above).
  bool Live() const { return !table_.empty(); }
  bool CanModify() const override { return !ReadOnly() && Live(); }
  // The table posts are written to.
  const std::string& UpdateTable() const { return table_; }

  // Stored properties, with no behaviour of their own.
  std::string SMainTable;
  int Company = 0;
  std::string Criteria, SortCriteria;
  bool DebugMode = false;
  std::string SProgramName, SUser, OriginalSQL, SIPcliente, SMaquinaCliente;
  bool SLogSQL = false, SFiltrarUsuarioLog = false, SFiltrarProgramaLog = false;
  int STiempoLog = 0;
  std::string SHostNameLog, SDataBaseLog, SUserDataBaseLog, SPasswordDataBaseLog;

 protected:
  DataPacket InternalOpen() override;
  void InternalClose() override { table_.clear(); }
  void WriteRecord(UpdateKind kind, const Record* before, Record* after) override;

 private:
  SDatabase& Db() const;
  SDatabase* database_ = nullptr;
  TStringList sql_;
  TParams params_;
  int rowsAffected_ = 0;
  std::string table_;
  std::vector<std::string> keyColumns_;
};

}  // namespace quorix
