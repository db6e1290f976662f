/*
 * Queries the GN_DVARF rows of one program and shows them in a grid that allows no changes, with a
 * Close button. The constructor does all the work in order: it configures and opens the dataset,
 * hides the bookkeeping columns, then attaches the grid. An error while opening therefore leaves
 * the constructor before any child widget exists.
 */
#include "framework/ui/frm_ign_varf.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/s_client_dataset.h"
#include "platform/text.h"
#include "session/application.h"

namespace quorix {

namespace {
constexpr const char* kFlagsSql =
    " SELECT COD_VARI, VAL_VARF, DES_VARF, COD_PROG, ACT_USUA, ACT_HORA, ACT_ESTA "
    " FROM GN_DVARF WHERE UPPER(LTRIM(RTRIM(COD_PROG))) = :P_COD_PROG ORDER BY COD_VARI";
}  // namespace

TfrmIGnVarf::TfrmIGnVarf(SDCOMConnection& connection, const std::string& program, QWidget* parent)
    : QDialog(parent), flags_(std::make_unique<SClientDataSet>("CdsGnDvarf")) {
  setObjectName("frmIGnVarf");
  setWindowTitle(QString::fromUtf8("Banderas del Sistema - ") + QString::fromStdString(program));
  flags_->SetRemoteServer(&connection);
  flags_->ProviderName = "DtsPTemporal";
  flags_->SetCommandText(kFlagsSql);
  // The query compares the trimmed, upper-case column, so the parameter gets the same treatment: "
  // abc " is sent as "ABC". Without it a program name in lower case would match no row.
  flags_->Params().ParamByName("P_COD_PROG").SetAsString(UpperCase(Trim(program)));
  // The switches are shared by every user: an operator changes them (qz setting switch).
  flags_->SetReadOnly(true);
  flags_->Open();
  // FindField gives null for a column the result lacks, and that column is skipped.
  for (const char* hidden : {"COD_PROG", "ACT_USUA", "ACT_HORA", "ACT_ESTA"})
    if (TField* f = flags_->FindField(hidden)) f->Visible = false;

  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(QString::fromUtf8("Valores de las variables del programa"), this);
  layout->addWidget(caption);
  grid_ = new TQuorixDBgrid(this);
  grid_->setObjectName("DBGVarf");
  grid_->SetPrompt(&Application().Prompt());
  grid_->SetPermissions(false, false);
  grid_->SetDataSet(flags_.get());
  layout->addWidget(grid_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(560, 320);
}

// flags_ is destroyed with the members, but the grid is a child widget that lives until the
// QWidget base destructor runs. Detaching it first keeps it from holding a pointer to a freed
// dataset.
TfrmIGnVarf::~TfrmIGnVarf() { grid_->SetDataSet(nullptr); }

}  // namespace quorix
