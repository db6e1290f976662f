#pragma once
// TfrmFormaMaestro: the master maintenance form, bare: a borderless form meant to be docked in
// the host, with the size constraints the host sets, and the session it was opened in (none for
// the bare form PFormCreate makes). The toolbar, grid, company box and the rest of the shell
// come with the master form's own code.

#include <QDialog>

#include "framework/logic/form_constraints.h"
#include "framework/logic/maintenance_window.h"

namespace quorix {

class TfrmFormaMaestro : public QDialog {
  Q_OBJECT

 public:
  // `context` is the session of a window opened by name; nullptr for the bare form.
  explicit TfrmFormaMaestro(const MaintenanceWindowContext* context = nullptr,
                            QWidget* parent = nullptr);
  ~TfrmFormaMaestro() override;

  // The host's docking area changed size: the form's maximum height (and width) follow it.
  void CambiarAltura(int Alto);
  void CambiarTamano(int Alto, int Ancho);
  const FormConstraints& Constraints() const { return constraints_; }

  // The session the form was opened in, nullptr for the bare form.
  const MaintenanceWindowContext* Context() const { return context_; }

 private:
  void ApplyConstraints();

  const MaintenanceWindowContext* context_;
  FormConstraints constraints_;
};

}  // namespace quorix
