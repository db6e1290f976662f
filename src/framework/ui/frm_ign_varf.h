#pragma once
// TfrmIGnVarf: the system flags of a program's variable codes (GN_DVARF): one row per code with
// its value and description; a changed value is saved when the row is left or the window closed.

#include <QDialog>
#include <memory>
#include <string>

namespace quorix {

class SClientDataSet;
class SDCOMConnection;
class TQuorixDBgrid;

class TfrmIGnVarf : public QDialog {
  Q_OBJECT
 public:
  // Opens the flags of `program` on the connection. Throws the server's Error.
  TfrmIGnVarf(SDCOMConnection& connection, const std::string& program, const std::string& user,
              QWidget* parent = nullptr);
  ~TfrmIGnVarf() override;

  SClientDataSet& Flags() { return *flags_; }
  TQuorixDBgrid* Grid() const { return grid_; }

 protected:
  void done(int result) override;

 private:
  std::unique_ptr<SClientDataSet> flags_;
  TQuorixDBgrid* grid_ = nullptr;
  std::string user_;
};

}  // namespace quorix
