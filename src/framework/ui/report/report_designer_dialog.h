#pragma once
// The report designer: the design sheet of a template with a tool bar (undo, redo, add and
// delete memos and bands, the report's queries and parameters, preview), the selected memo's text,
// font size, alignment and frame, and
// "&Aceptar"/"&Cancelar".
// Report() gives the designed template once the dialog was accepted.

#include <QDialog>
#include <functional>
#include <memory>

#include "framework/report/report_designer.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace quorix {

class ReportDesignCanvas;

class ReportDesignerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ReportDesignerDialog(ReportTemplate report, QWidget* parent = nullptr);
  ~ReportDesignerDialog() override;

  const ReportTemplate& Report() const { return designer_.Report(); }
  // "Vista Previa" runs the report as designed on the window's data; hidden until given. What
  // it throws is shown under the sheet.
  void SetPreview(std::function<void(const ReportTemplate&)> preview);
  ReportDesigner& Designer() { return designer_; }
  ReportDesignCanvas& Canvas() { return *canvas_; }
  QLineEdit& TextBox() { return *text_; }
  // The selected memo's alignment ("Izquierda", "Centro", "Derecha", "Justificado"; "Arriba",
  // "Centro", "Abajo") and frame lines (left, top, right, bottom) with their width.
  QComboBox& HorizontalBox() { return *horizontal_; }
  QComboBox& VerticalBox() { return *vertical_; }
  QCheckBox& FrameLine(int side) { return *frameLines_[side]; }
  QDoubleSpinBox& FrameWidthBox() { return *frameWidth_; }
  // The message of the last refused edit, empty when there is none.
  QString Problem() const;

 private:
  void ShowSelection();
  void ApplyText();
  void ApplyFontSize();
  // "Consultas...": the report's query objects and parameters.
  void EditQueries();
  void ApplyAlignment();
  void ApplyFrame();
  void Changed();

  ReportDesigner designer_;
  ReportDesignCanvas* canvas_ = nullptr;
  QLineEdit* text_ = nullptr;
  QDoubleSpinBox* fontSize_ = nullptr;
  QComboBox *horizontal_ = nullptr, *vertical_ = nullptr;
  QCheckBox* frameLines_[4] = {};
  QDoubleSpinBox* frameWidth_ = nullptr;
  QLabel* problem_ = nullptr;
  std::function<void(const ReportTemplate&)> preview_;
  QAction* previewAction_ = nullptr;
  QAction *undo_ = nullptr, *redo_ = nullptr, *delete_ = nullptr, *addMemo_ = nullptr;
};

}  // namespace quorix
