#include "framework/ui/frm_forma_maestro.h"

namespace quorix {

TfrmFormaMaestro::TfrmFormaMaestro(const MaintenanceWindowContext* context, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), context_(context) {
  setObjectName("frmFormaMaestro");
}

TfrmFormaMaestro::~TfrmFormaMaestro() = default;

void TfrmFormaMaestro::CambiarAltura(int Alto) {
  constraints_.CambiarAltura(Alto);
  ApplyConstraints();
}

void TfrmFormaMaestro::CambiarTamano(int Alto, int Ancho) {
  constraints_.CambiarTamano(Alto, Ancho);
  ApplyConstraints();
}

void TfrmFormaMaestro::ApplyConstraints() {
  setMaximumHeight(constraints_.maxHeight > 0 ? constraints_.maxHeight : QWIDGETSIZE_MAX);
  setMaximumWidth(constraints_.maxWidth > 0 ? constraints_.maxWidth : QWIDGETSIZE_MAX);
}

}  // namespace quorix
