#pragma once
// TClientDataSet: a dataset filled from a named provider of the application server (through a
// connection), or created in memory, or loaded from an XML data packet. Every posted and deleted
// record is kept in a change log until ApplyUpdates sends it as a delta.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "data/change_log.h"
#include "data/dataset.h"
#include "data/params.h"
#include "data/reconcile.h"

namespace quorix {

class SDCOMConnection;

enum class UpdateStatus : uint8_t { Unmodified, Modified, Inserted, Deleted };

class TClientDataSet : public TDataSet {
 public:
  using ReconcileErrorEvent = std::function<void(TClientDataSet& dataSet, const EReconcileError& e,
                                                 UpdateKind kind, ReconcileAction& action)>;

  explicit TClientDataSet(std::string name = {});

  // The connection whose application server holds the provider (not owned).
  SDCOMConnection* RemoteServer() const { return remoteServer_; }
  void SetRemoteServer(SDCOMConnection* connection) { remoteServer_ = connection; }
  std::string ProviderName;
  bool StoreDefs = false;

  // The statement sent with every open; it replaces the provider's own. Setting it rebuilds
  // Params from its ":name" markers (same-named params keep their values; an empty statement
  // clears them).
  const std::string& CommandText() const { return commandText_; }
  virtual void SetCommandText(const std::string& text);
  TParams& Params() { return params_; }
  const TParams& Params() const { return params_; }

  // Opens an empty in-memory dataset with FieldDefs (or the persistent data fields).
  void CreateDataSet();
  // Closes and opens on the given packet (an in-memory dataset with these rows).
  void SetData(DataPacket packet);

  // ---- the change log
  // When false, posts and deletions change the rows without being logged.
  bool LogChanges = true;
  // Records with a pending change (inserted, modified or deleted).
  int ChangeCount() const { return static_cast<int>(changes_.Size()); }
  UpdateStatus GetUpdateStatus() const;
  // The pending changes as the server receives them.
  Delta GetDelta() const;
  // Posts an edit in progress, then sends the pending changes to the provider. Accepted records
  // leave the log (all of them stay when the server refused more than maxErrors, maxErrors >= 0,
  // since it then rolled back); every refused record goes to OnReconcileError positioned on the
  // record. Returns the number of refused records. Throws DatabaseError without a provider, and
  // whatever the server or the handler throws.
  int ApplyUpdates(int maxErrors);
  // Undoes every pending change.
  void CancelUpdates();
  // Undoes the pending change of the current record.
  void RevertRecord();
  // Forgets the log and keeps the rows as they stand.
  void MergeChangeLog();

  // ---- companion rows: a row of another client dataset that must be written together with
  // the change being made here, or not at all (the change log's record of a delete or a save).
  // Offered while this dataset's Post or Delete runs (from a before-event), the row `row` of
  // `companion`, just posted there and not yet sent, joins the change this dataset records:
  // ApplyUpdates sends it with that change in one request (see Delta::companions), it is
  // undone when the change is undone (RevertRecord, CancelUpdates, a reconcile Cancel), and it
  // is sent on its own when the Post or Delete records no change (an edit that changed
  // nothing). A row offered by a Post or Delete that fails before recording its change is
  // undone. `companion` must outlive this dataset's pending changes.
  void OfferCompanionRow(TClientDataSet& companion, TBookmark row);
  // Forgets every row of `companion` (which is going away) without touching it.
  void ForgetCompanion(const TClientDataSet& companion);
  ReconcileErrorEvent OnReconcileError;

  // ---- XML data packets (DATAPACKET Version="2.0"); the rows as they stand, without the log.
  // Throw Error for a file that cannot be written or read (or is a file of a database this process
  // has open), DatabaseError for a bad packet.
  std::string XMLData();
  void SetXMLData(const std::string& xml);  // closes and opens on the packet
  void SaveToFile(const std::string& path);
  void LoadFromFile(const std::string& path);

 protected:
  DataPacket InternalOpen() override;
  void InternalClose() override;
  void WriteRecord(UpdateKind kind, const Record* before, Record* after) override;
  bool HasPendingChanges() const override { return !changes_.Empty(); }
  void BeginChange() override { UndoOffers(); }
  std::string SourceIdentity() const override { return ProviderName + '\n' + commandText_; }
  // The table the delta's changes belong to (empty: the provider decides).
  virtual std::string DeltaMainTable() const { return {}; }
  const std::vector<Variant>* OriginalValues(uint64_t id) const override;

 private:
  using Change = ChangeLog::Change;
  // The change of a record, or nullptr.
  Change* FindChange(uint64_t id);
  const Change* FindChange(uint64_t id) const;
  // The values a changed record was read with.
  const std::vector<Variant>& ReadValues(const Change& c) const;
  struct CompanionRow {
    TClientDataSet* companion;
    TBookmark row;
  };
  void Revert(uint64_t id);
  // Offered rows: joined to the change of record `id`; sent on their own; undone.
  void AdoptOffers(uint64_t id);
  void SendOffersAlone();
  void UndoOffers();
  static void UndoRows(const std::vector<CompanionRow>& rows);
  DataPacket CurrentPacket() const;

  SDCOMConnection* remoteServer_ = nullptr;
  std::string commandText_;
  TParams params_;
  ChangeLog changes_;
  std::vector<CompanionRow> offers_;                          // offered during this Post/Delete
  std::map<uint64_t, std::vector<CompanionRow>> companions_;  // by the change they belong to
  std::optional<DataPacket> pendingPacket_;
};

}  // namespace quorix
