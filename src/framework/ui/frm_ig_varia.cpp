#include "framework/ui/frm_ig_varia.h"

#include <QFormLayout>
#include <QLabel>

#include "components/qbe/tq_sdb_qbe.h"
#include "session/application.h"
#include "widgets/ui/db_edit.h"

namespace quorix {

namespace {

struct Labelled {
  const char* field;
  const char* label;
};
constexpr Labelled kFields[] = {
    {"COD_VARI", "Código"},
    {"NOM_VARI", "Nombre"},
    {"TIP_VARI", "Tipo"},
    {"FOR_VARV", "Fórmula"},
    {"SQL_BASE", "SQL Base"},
    {"NOM_PROC", "Procedimiento"},
    {"TFR_MEDI", "Tipo Frecuencia"},
    {"FRE_MEDI", "Frecuencia"},
    {"MET_MINI", "Meta Mínima"},
    {"MET_SATI", "Meta Satisfactoria"},
    {"NAT_VARI", "Naturaleza"},
    {"COD_MODU", "Módulo"},
    {"INI_MODU", "Iniciales Módulo"},
    {"UNI_MEDI", "Unidad de Medida"},
    {"EST_VARI", "Estado"},
};

}  // namespace

TfrmIgVaria::TfrmIgVaria(const MaintenanceWindowContext* context, QWidget* parent)
    : TfrmFormaMaestro(context, parent) {
  setObjectName(kName);
  setWindowTitle("Variables de Gestión");
  NombrePrograma = kName;
  qryIgVaria_.ProviderName = "DtsPTemporal";
  qryIgVaria_.SMainTable = "IG_VARIA";
  qryIgVaria_.SetCommandText(kSql);
  // Every open reads the company the window works in.
  qryIgVaria_.BeforeOpen = [](TDataSet& ds) {
    static_cast<SClientDataSet&>(ds)
        .Params()
        .ParamByName("P_COD_EMPR")
        .SetAsInteger(Application().Tag());
  };
  // A new variable belongs to the window's company.
  qryIgVaria_.OnNewRecord = [](TDataSet& ds) {
    ds.FieldByName("COD_EMPR").SetAsInteger(Application().Tag());
  };
  BindMainDataset(&qryIgVaria_);
  DBQbe1().Tag = 1;  // the statement has its WHERE clause

  auto* layout = new QFormLayout(FormView());
  for (const Labelled& l : kFields) {
    auto* edit = new TDBEdit(dtsFrm(), l.field, FormView());
    edit->OnError = [](const std::exception& e) { Application().HandleException(e); };
    auto* label = new QLabel(QString::fromUtf8(l.label), FormView());
    label->setBuddy(edit);
    layout->addRow(label, edit);
  }
}

TfrmIgVaria::~TfrmIgVaria() { ReleaseMainDataset(); }

}  // namespace quorix
