#pragma once
// TFrmGraficaDinamica: the chart of a main dataset's rows. The person picks the column that
// labels the points, one or more numeric value columns and one of the panel's chart kinds; the
// chart follows every change and is drawn by the panel's chart code. With a saver the window
// offers "&Guardar", which saves the definition under the name given.

#include <QDialog>
#include <functional>
#include <string>

#include "framework/graph/graph_definition.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorix {

class IPrompt;
class TDataSet;

class TFrmGraficaDinamica : public QDialog {
  Q_OBJECT

 public:
  // Saves the definition under the name; returns its number. Throws what the store throws.
  using Saver = std::function<int(const std::string& name, const GraphDefinition& definition)>;

  // `rows` must be open and outlive the window. Without a saver the window only shows the chart.
  TFrmGraficaDinamica(TDataSet& rows, const GraphDefinition& initial, IPrompt& prompt,
                      Saver saver = nullptr, QWidget* parent = nullptr);
  ~TFrmGraficaDinamica() override;

  // The definition the controls now describe.
  GraphDefinition Definition() const;
  // Draws the chart of the definition again; a definition the rows cannot give (no value
  // column, a missing column) leaves an empty chart with the reason in the status line.
  void Redibujar();
  // "&Guardar": saves under the name (refused with a message when the name is empty or the
  // definition incomplete); the number it was saved under, or 0 when nothing was saved.
  int Guardar();

  QComboBox* CmbEtiqueta() const { return label_; }
  QListWidget* LstValores() const { return values_; }
  QComboBox* CmbTipo() const { return kind_; }
  QLineEdit* EdtNombre() const { return name_; }
  QLineEdit* EdtTitulo() const { return title_; }
  QChart* CGraf() const { return chart_; }
  QChartView* CGrafView() const { return view_; }
  QLabel* LblEstado() const { return status_; }
  int SavedNumber() const { return saved_; }

 private:
  TDataSet& rows_;
  IPrompt& prompt_;
  Saver saver_;
  int saved_ = 0;
  QComboBox* label_ = nullptr;
  QListWidget* values_ = nullptr;
  QComboBox* kind_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* title_ = nullptr;
  QChart* chart_ = nullptr;  // owned by the view
  QChartView* view_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace quorix
