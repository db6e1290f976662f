#pragma once
// TfrmIGnVarf: the system flags of a program's variable codes (GN_DVARF): one row per code with
// its value and description, to read; the flags are shared settings an operator changes.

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
  TfrmIGnVarf(SDCOMConnection& connection, const std::string& program, QWidget* parent = nullptr);
  ~TfrmIGnVarf() override;

  SClientDataSet& Flags() { return *flags_; }
  TQuorixDBgrid* Grid() const { return grid_; }

 private:
  std::unique_ptr<SClientDataSet> flags_;
  TQuorixDBgrid* grid_ = nullptr;
};

}  // namespace quorix
