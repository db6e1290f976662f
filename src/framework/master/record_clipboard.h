#pragma once
// The record clipboard of the maintenance windows: copy a whole record, paste it as a new one with
// fresh audit fields, cut it; and the audit stamp that datasets registered for it get on post.

#include <functional>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "platform/date_time.h"
#include "platform/variant.h"

namespace quorix {

class RecordClipboard {
 public:
  // The clipboard starts with two empty elements.
  RecordClipboard() : values_(2) {}

  // Sets the copy-paste switch and takes every field of the current record, by field index.
  void Copy(const TDataSet& dataSet);
  // Cancels an edit or insert in progress, inserts a record and fills it in field order:
  // ACT_USUA with `user`, ACT_HORA with `serverTime()`, ACT_ESTA with "A", any other field with
  // the element of its index. A field that cannot take its value is skipped. The record is left
  // in insert state. Throws what the insert or the server time throws.
  void Paste(TDataSet& dataSet, const std::string& user,
             const std::function<TDateTime()>& serverTime) const;
  // Puts the current record in edit state, copies it and sets every field to Null (fields that
  // refuse it are skipped).
  void Cut(TDataSet& dataSet);

  bool CopyPaste() const { return copyPaste_; }
  void SetCopyPaste(bool on) { copyPaste_ = on; }
  const std::vector<Variant>& Values() const { return values_; }

 private:
  std::vector<Variant> values_;
  bool copyPaste_ = false;
};

// ListaBeforePost: the datasets a window gave the form's before-post stamp, each with the handler
// it had before.
// The list must outlive the datasets it stamps.
class BeforePostList {
 public:
  // `serverTime` gives the server's date and time ("BuscarFechaServidor").
  explicit BeforePostList(std::function<TDateTime()> serverTime)
      : serverTime_(std::move(serverTime)) {}
  BeforePostList(const BeforePostList&) = delete;
  BeforePostList& operator=(const BeforePostList&) = delete;

  // Registers `dataSet` with its previous before-post handler and gives it the stamp.
  void Register(TDataSet& dataSet);
  // The stamp: a registered dataset with an ACT_HORA field gets the server time there, then its
  // previous handler runs. An unregistered dataset is left alone. Throws what the server time
  // throws (the post does not happen).
  void BeforePostMaestro(TDataSet& dataSet) const;
  bool IsRegistered(const TDataSet& dataSet) const;

 private:
  struct Entry {
    TDataSet* dataSet;
    TDataSet::Event previous;
  };
  std::vector<Entry> entries_;
  std::function<TDateTime()> serverTime_;
};

}  // namespace quorix
