#pragma once
// TQDatasetLogList: the change logs of a form, one per watched dataset, all writing the same
// user. The list creates logs on demand but does not own them: they belong to the list's owner
// (a form's component owner, or the application's when none is given).

#include <memory>
#include <string>
#include <vector>

#include "components/change_log/q_dataset_log.h"

namespace quorix {

// Owns change logs until it is destroyed (the newest first).
class TQDatasetLogOwner {
 public:
  TQDatasetLogOwner() = default;
  TQDatasetLogOwner(const TQDatasetLogOwner&) = delete;
  TQDatasetLogOwner& operator=(const TQDatasetLogOwner&) = delete;
  ~TQDatasetLogOwner();
  TQDatasetLog& Adopt(std::unique_ptr<TQDatasetLog> log);
  // The owner of the logs of a list created without one; lives as long as the process.
  static TQDatasetLogOwner& Application();

 private:
  std::vector<std::unique_ptr<TQDatasetLog>> logs_;
};

class TQDatasetLogList {
 public:
  // `owner` null: the application's owner.
  TQDatasetLogList(TQDatasetLogOwner* owner, std::string codUsua);

  // A log already in the list for `dataSet` gets the list's user, is enabled, and 0 is
  // returned; otherwise a new log, owned by the list's owner, with the list's user, enabled and
  // attached to `dataSet`, is appended and its index returned.
  int Add(TDataSet& dataSet);
  // The index of the first log watching `dataSet`, or -1.
  int IndexOf(const TDataSet& dataSet) const;
  bool Contains(const TDataSet& dataSet) const { return IndexOf(dataSet) >= 0; }
  // Takes the log out of the list (it stays attached and owned) and returns its former index,
  // or -1.
  int Remove(const TDataSet& dataSet);
  // Sets the user of every log in the list (and of the logs it creates from now on).
  void SetUsua(const std::string& codUsua);

  int Count() const { return static_cast<int>(logs_.size()); }
  TQDatasetLog& operator[](int index) const { return *logs_.at(static_cast<size_t>(index)); }

 private:
  TQDatasetLogOwner* owner_;
  std::string codUsua_;
  std::vector<TQDatasetLog*> logs_;
};

}  // namespace quorix
