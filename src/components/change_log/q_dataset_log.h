#pragma once
// TQDatasetLog: the audit trail of one dataset. Attached to a dataset, it takes over the
// dataset's before-delete, before-edit and before-post events (the handlers installed before it
// still run first) and writes one row to GN_LOGBO for every deleted record ("D") and every saved
// edit ("E"): who, when (the server's clock), which table, what changed, from which workstation
// and for which employee. Inserts are not logged.
//
// The log row travels with the change it describes: for a remote dataset that applies every
// change at once, the row is sent in the same request and written in the same transaction as
// the change, so the server never keeps a row for a change it refused, nor a change without its
// row.

#include <memory>
#include <string>
#include <vector>

#include "data/dataset.h"

namespace quorix {

class IClock;

class TQDatasetLog : private IDataLink {
 public:
  TQDatasetLog();
  TQDatasetLog(const TQDatasetLog&) = delete;
  TQDatasetLog& operator=(const TQDatasetLog&) = delete;
  // Gives the watched dataset its own handlers back.
  ~TQDatasetLog() override;

  // ---- published
  TDataSet* DataSet() const { return dataSet_; }
  // Attaches the log to `dataSet` (nullptr: watches nothing): frees the writing dataset, makes
  // one of the watched dataset's kind and installs the three handlers, after saving the ones
  // the dataset had. The handlers of a previously watched dataset are given back.
  void SetDataSet(TDataSet* dataSet);
  // When false the handlers only call the dataset's previous handlers.
  bool Enabled = true;
  // Stored with the form; logging does not depend on it.
  int CloseTime = 60000;
  // Field names (any separator) always written in an edit record.
  std::string FieldsToReportOnEdit;

  // ---- working fields
  // The user written in every record; a record is refused while it is empty.
  std::string FUsuario;
  // The clock of a local query's records (the workstation's clock when not set; not owned).
  IClock* Clock = nullptr;

  // What the last record held, for the curious (the row itself is in GN_LOGBO).
  const std::string& FTableName() const { return tableName_; }
  const std::string& FFieldsPrimaryKey() const { return primaryKey_; }
  double FEmpleado() const { return empleado_; }
  const std::string& FNmbMachine() const { return machineName_; }
  const std::string& FDipMachine() const { return machineAddresses_; }
  // The writing dataset (a dataset of the watched dataset's kind on GN_LOGBO), or nullptr.
  TDataSet* FCds() const { return cds_.get(); }

 private:
  // IDataLink: only the dataset's destruction matters to the log.
  void DataSetEvent(DataEvent, TField*) override {}
  void DataSetRowEvent(RowEvent, int) override {}
  void DataSetDestroyed() override;

  void Detach();
  void OnBeforeDelete(TDataSet& dataSet);
  void OnBeforeEdit(TDataSet& dataSet);
  void OnBeforePost(TDataSet& dataSet);
  // The preparation before every record; throws Error with the message that refuses the
  // user's delete or save.
  void Prepare(bool edit);
  void FindTableName();
  // Appends a record of `kind` ("D" or "E") with `text` to GN_LOGBO.
  void WriteRecord(const char* kind, const std::string& text);
  TDateTime LogTime() const;
  // The employee code of a data field named COD_EMPL, else the current value.
  void TakeEmployee(const TField& field);

  TDataSet* dataSet_ = nullptr;
  std::unique_ptr<TDataSet> cds_;
  TDataSet::Event savedBeforeDelete_, savedBeforeEdit_, savedBeforePost_;
  std::vector<std::string> valuesBeforeEdit_;
  std::string tableName_;
  std::string primaryKey_;
  bool primaryKeySearched_ = false;
  std::string machineName_;
  std::string machineAddresses_;
  double empleado_ = 0;
};

}  // namespace quorix
