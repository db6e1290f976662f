/*
 * Shows a plain dialog holding just a company box, behind the same interface as the real panel.
 * The codes are kept in a list beside the box, and a company's position is the same in both.
 */
#include "placeholder_panel.h"

#include <QVBoxLayout>

namespace quorix::plugin {

PlaceholderPanel::PlaceholderPanel() : dialog_(std::make_unique<QDialog>()) {
  dialog_->setObjectName("FrmZelmi");
  dialog_->setWindowTitle("Panel de Variables Indicadores");
  // The dialog is the parent and deletes the box, so the raw pointer is valid as long as
  // `dialog_`.
  companies_ = new QComboBox(dialog_.get());
  companies_->setObjectName("CBEmpresas");
  auto* layout = new QVBoxLayout(dialog_.get());
  layout->addWidget(companies_);
  layout->addStretch();
  dialog_->resize(640, 400);
}

PlaceholderPanel::~PlaceholderPanel() = default;

void PlaceholderPanel::SetCompanies(const std::vector<std::string>& codes,
                                    const std::vector<std::string>& names) {
  // Box and codes are emptied and refilled together, which keeps their indexes matched.
  companies_->clear();
  codes_.clear();
  for (size_t i = 0; i < codes.size() && i < names.size(); ++i) {
    codes_.push_back(codes[i]);
    companies_->addItem(QString::fromStdString(names[i]));
  }
}

void PlaceholderPanel::SelectCompany(int index) { companies_->setCurrentIndex(index); }

int PlaceholderPanel::SelectedCompany() const { return companies_->currentIndex(); }

void PlaceholderPanel::ShowModal() { dialog_->exec(); }

void PlaceholderPanel::Close() { dialog_->close(); }

uintptr_t PlaceholderPanel::WindowHandle() const {
  // Gives 0 until the native window exists, because winId() would create it.
  return dialog_->testAttribute(Qt::WA_WState_Created) ? static_cast<uintptr_t>(dialog_->winId())
                                                       : 0;
}

}  // namespace quorix::plugin
