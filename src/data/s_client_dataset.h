#pragma once
// SClientDataSet: the remote client dataset every data module uses. Its statement is kept both
// as the line list SQL and as CommandText, each change of one copied into the other (and the
// dataset closed); every Post and every deletion is sent to the server at once (AutoApply); a
// record the server refuses goes to the update-error dialog.

#include <string>
#include <vector>

#include "data/client_dataset.h"
#include "data/string_list.h"

namespace quorix {

class SClientDataSet : public TClientDataSet {
 public:
  explicit SClientDataSet(std::string name = {});

  // After every Post and deletion, pending changes are sent with ApplyUpdates(-1). A failure
  // throws Error("<Name>: <message>").
  bool AutoApply = true;
  // Stored by form files; writing has no effect, reading gives 0 / empty.
  int Company() const { return 0; }
  void SetCompany(int) {}
  std::string Criteria() const { return {}; }
  void SetCriteria(const std::string&) {}
  std::string SortCriteria() const { return {}; }
  void SetSortCriteria(const std::string&) {}
  // The table the dataset's changes belong to (the change log needs it). It travels with every
  // delta: the server applies the changes to this table (it must be one the statement reads),
  // which is what makes a joined statement or the scratch provider "DtsPTemporal" writable.
  std::string SMainTable;
  bool SAuditFields = false;
  bool DebugMode = false;

  // The statement as lines. Changing the list (Add, Clear, SetText...) copies its text into
  // CommandText, which closes the dataset and rebuilds Params.
  TStringList& SQL() { return sql_; }
  const TStringList& SQL() const { return sql_; }
  // Replaces the lines; when their text equals the list's text nothing happens (an open dataset
  // stays open).
  void SetSQL(const std::vector<std::string>& lines);
  // Sets the statement and its params, closes the dataset and copies the text into SQL when it
  // differs.
  void SetCommandText(const std::string& text) override;
  // After a form file was read: a CommandText that differs from SQL is copied into SQL.
  void Loaded();

  void Post() override;

  // The default handler of refused records: shows the update-error dialog (the dataset's
  // ReconcilePrompt, else IReconcilePrompt::Default()) and returns the user's action; after
  // any action but Cancel the dataset is in edit state on the record. Without any dialog it
  // throws DatabaseError with the server's message.
  void OrvelReconcileError(TClientDataSet& dataSet, const EReconcileError& e, UpdateKind kind,
                           ReconcileAction& action);
  // The alternative handler: throws DatabaseError with the server's message.
  static void QuorixReconcileError(TClientDataSet& dataSet, const EReconcileError& e,
                                   UpdateKind kind, ReconcileAction& action);
  IReconcilePrompt* ReconcilePrompt = nullptr;

 protected:
  void AfterInternalDelete() override { ApplyAutomatically(); }
  // Deltas travel with SMainTable, so the server applies them to that table.
  std::string DeltaMainTable() const override { return SMainTable; }

 private:
  void ApplyAutomatically();
  TStringList sql_;
};

}  // namespace quorix
