/*
 * Lets the user edit the values of a program's variables in a grid over GN_DVARF. The constructor
 * opens the dataset, restricts which fields can be edited or seen, and then attaches the grid.
 * Saving stamps the user on the row, and closing the window first posts a row still being edited.
 */
#include "framework/ui/frm_ign_varf.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/field.h"
#include "data/s_client_dataset.h"
#include "platform/text.h"
#include "session/application.h"

namespace quorix {

namespace {
// Program codes are compared trimmed and in upper case, so the parameter must be given in the same
// form.
constexpr const char* kFlagsSql =
    " SELECT COD_VARI, VAL_VARF, DES_VARF, COD_PROG, ACT_USUA, ACT_HORA, ACT_ESTA "
    " FROM GN_DVARF WHERE UPPER(LTRIM(RTRIM(COD_PROG))) = :P_COD_PROG ORDER BY COD_VARI";
}  // namespace

TfrmIGnVarf::TfrmIGnVarf(SDCOMConnection& connection, const std::string& program,
                         const std::string& user, QWidget* parent)
    : QDialog(parent), flags_(std::make_unique<SClientDataSet>("CdsGnDvarf")), user_(user) {
  setObjectName("frmIGnVarf");
  setWindowTitle(QString::fromUtf8("Banderas del Sistema - ") + QString::fromStdString(program));
  flags_->SetRemoteServer(&connection);
  flags_->ProviderName = "DtsPTemporal";
  flags_->SMainTable = "GN_DVARF";
  flags_->SetCommandText(kFlagsSql);
  // Matches the statement's own trimming and upper case: " frmIgVaria " is sent as "FRMIGVARIA".
  flags_->Params().ParamByName("P_COD_PROG").SetAsString(UpperCase(Trim(program)));
  // Set before Open, so no row can be posted without the user and state being stamped. Fields
  // absent from the result are skipped.
  flags_->BeforePost = [this](TDataSet& d) {
    if (TField* f = d.FindField("ACT_USUA")) f->SetAsString(user_);
    if (TField* f = d.FindField("ACT_ESTA")) f->SetAsString("M");
  };
  flags_->Open();
  // What remains editable among the visible fields is the value itself.
  for (const char* readOnly : {"COD_VARI", "DES_VARF", "COD_PROG"})
    if (TField* f = flags_->FindField(readOnly)) f->ReadOnly = true;
  for (const char* hidden : {"COD_PROG", "ACT_USUA", "ACT_HORA", "ACT_ESTA"})
    if (TField* f = flags_->FindField(hidden)) f->Visible = false;

  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(QString::fromUtf8("Valores de las variables del programa"), this);
  layout->addWidget(caption);
  grid_ = new TQuorixDBgrid(this);
  grid_->setObjectName("DBGVarf");
  grid_->SetPrompt(&Application().Prompt());
  grid_->SetPermissions(true, false);
  grid_->SetDataSet(flags_.get());
  layout->addWidget(grid_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(560, 320);
}

// The grid is a child widget, deleted by the base class only after flags_ is gone, so it must let
// go of the dataset here.
TfrmIGnVarf::~TfrmIGnVarf() { grid_->SetDataSet(nullptr); }

// Close and Escape both end here through reject. If the post fails, the error is shown and the
// window stays open, so the typed value is not lost.
void TfrmIGnVarf::done(int result) {
  // A value being typed is saved before the window goes.
  try {
    if (flags_->State() == DataSetState::Edit) flags_->Post();
  } catch (const std::exception& e) {
    Application().HandleException(e);
    return;
  }
  QDialog::done(result);
}

}  // namespace quorix
