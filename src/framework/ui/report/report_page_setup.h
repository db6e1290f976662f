#pragma once
// The page setup of a report: the paper (one of the sizes the report engine knows), the
// orientation and the four margins in millimetres, on a report page without bands.

#include <QDialog>

#include "framework/report/report_template.h"

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace quorix {

class ReportPageSetup : public QDialog {
  Q_OBJECT

 public:
  // Starts from `page` (its paper, orientation and margins).
  explicit ReportPageSetup(const ReportPage& page, QWidget* parent = nullptr);

  // The sheet as set up: `page` with the chosen paper, orientation and margins.
  ReportPage Page() const;

  QComboBox* PaperBox() const { return paper_; }
  QRadioButton* Landscape() const { return landscape_; }

 private:
  ReportPage page_;
  QComboBox* paper_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
  QDoubleSpinBox* margins_[4];  // left, top, right, bottom
};

}  // namespace quorix
