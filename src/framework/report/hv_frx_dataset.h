#pragma once
// The report query object of the designer and its window-wide default connection.
//
// THvFrxDataSet reads a statement through the application server (provider "DtsPTemporal") and
// is a data source of the report under its name. Its parameters are matched by name with the
// report's parameters before each run. THvFrxDBComponents holds the connection new query objects
// take; one per window, the newest instance is the current one, and when it goes the one before
// it is current again.

#include <functional>
#include <string>
#include <vector>

#include "data/s_client_dataset.h"
#include "framework/report/dataset_report_source.h"
#include "framework/report/report_template.h"

namespace quorix {

class SDCOMConnection;

class THvFrxDBComponents {
 public:
  static constexpr const char* kDescription = "Halvane FrxDBComponents";

  explicit THvFrxDBComponents(SDCOMConnection* defaultDatabase = nullptr);
  ~THvFrxDBComponents();
  THvFrxDBComponents(const THvFrxDBComponents&) = delete;
  THvFrxDBComponents& operator=(const THvFrxDBComponents&) = delete;

  // The current instance, nullptr when there is none.
  static THvFrxDBComponents* Current();

  SDCOMConnection* DefaultDatabase = nullptr;
};

class THvFrxDataSet : public IReportSource {
 public:
  static constexpr const char* kDescription = "Halvane FrxDataset";

  // A new query object; it takes the current THvFrxDBComponents' default connection.
  explicit THvFrxDataSet(std::string name);
  // The query object of a template's query.
  explicit THvFrxDataSet(const ReportQuery& query);

  const std::string& Name() const { return name_; }
  SDCOMConnection* DataBase() const { return database_; }
  void SetDataBase(SDCOMConnection* database) { database_ = database; }
  // The connection component went away: the object forgets it when it was its own.
  void ConnectionRemoved(const SDCOMConnection* connection);

  const std::string& SQL() const { return sql_; }
  // Copies the statement into the internal dataset and reads its parameters again (those of
  // the same name keep their type and value).
  void SetSQL(const std::string& sql);
  TParams& Params() { return query_.Params(); }

  // Before a run: binds the connection again (its own, else the current default), matches the
  // parameters with the report's by name and opens the statement. A matched parameter is
  // cleared and takes the report parameter's data type; while the report runs, a report
  // parameter with an expression gives it the expression's value (`evaluate`), which binds the
  // parameter when it is not empty (date kinds as dates, other kinds as text). Throws Error
  // without a connection, ConvertError for a date that is none, and the server's Error.
  void Prepare(const std::vector<ReportParameter>& reportParameters, bool running,
               const std::function<std::string(const std::string& expression)>& evaluate);

  // The names of its fields: none while it has no statement.
  std::vector<std::string> FieldNames() const;

  // ---- IReportSource, over the rows read by Prepare
  int RowCount() const override { return rows_.RowCount(); }
  int FieldIndex(const std::string& field) const override { return rows_.FieldIndex(field); }
  std::string Text(int row, int field) const override { return rows_.Text(row, field); }
  Variant Value(int row, int field) const override { return rows_.Value(row, field); }

 private:
  std::string name_, sql_;
  SDCOMConnection* database_ = nullptr;
  SClientDataSet query_;
  DataSetReportSource rows_{query_};
};

}  // namespace quorix
