/*
 * Lets the user choose paper, orientation and margins for a report page. The constructor fills the
 * controls from the given page, and Page() reads them back into a copy of it, so fields without a
 * control pass through unchanged. Nothing is written to the caller's page; the caller takes Page()
 * after the dialog is accepted.
 */
#include "framework/ui/report/report_page_setup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace quorix {

ReportPageSetup::ReportPageSetup(const ReportPage& page, QWidget* parent)
    : QDialog(parent), page_(page) {
  setObjectName("ReportPageSetup");
  setWindowTitle(QString::fromUtf8("Preparar Página"));
  auto* form = new QFormLayout(this);
  paper_ = new QComboBox(this);
  paper_->setObjectName("Papel");
  for (const PaperSizeName& p : kPaperSizeNames) {
    paper_->addItem(QString::fromUtf8(p.name), p.code);
    // The code travels as item data, so Page() needs no lookup by name. If the page's code is not
    // in the list, the first paper stays selected.
    if (p.code == page.paperSize) paper_->setCurrentIndex(paper_->count() - 1);
  }
  form->addRow("Papel:", paper_);
  auto* orientation = new QWidget(this);
  auto* row = new QHBoxLayout(orientation);
  row->setContentsMargins(0, 0, 0, 0);
  // Sharing one parent makes the two radio buttons exclusive, so checking one unchecks the other.
  portrait_ = new QRadioButton("Vertical", orientation);
  landscape_ = new QRadioButton("Horizontal", orientation);
  (page.orientation == Orientation::Landscape ? landscape_ : portrait_)->setChecked(true);
  row->addWidget(portrait_);
  row->addWidget(landscape_);
  form->addRow(QString::fromUtf8("Orientación:"), orientation);
  const char* labels[] = {"Margen izquierdo (mm):", "Margen superior (mm):", "Margen derecho (mm):",
                          "Margen inferior (mm):"};
  // Same order as the labels and as the reads in Page(): left, top, right, bottom.
  const double values[] = {page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin};
  for (int i = 0; i < 4; ++i) {
    margins_[i] = new QDoubleSpinBox(this);
    // Range and precision also shape the starting value: a margin of 60 is shown and returned as
    // 50, and 12.34 as 12.3.
    margins_[i]->setRange(0, 50);
    margins_[i]->setDecimals(1);
    margins_[i]->setValue(values[i]);
    form->addRow(labels[i], margins_[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("&Aceptar");
  buttons->button(QDialogButtonBox::Cancel)->setText("&Cancelar");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

ReportPage ReportPageSetup::Page() const {
  ReportPage page = page_;
  page.paperSize = paper_->currentData().toInt();
  // The dimensions are set again from the chosen code, so the width and height don't stay those of
  // the previous paper.
  PaperSizeDimensions(page.paperSize, page.paperWidth, page.paperHeight);
  page.orientation = landscape_->isChecked() ? Orientation::Landscape : Orientation::Portrait;
  page.leftMargin = margins_[0]->value();
  page.topMargin = margins_[1]->value();
  page.rightMargin = margins_[2]->value();
  page.bottomMargin = margins_[3]->value();
  return page;
}

}  // namespace quorix
