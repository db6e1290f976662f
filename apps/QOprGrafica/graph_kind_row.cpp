/*
 * Keeps the chart kind in one place, the combo's current row. The picture chooser starts from that
 * row and writes its answer back to it, so code listening to the combo notices a choice made
 * either way.
 */
#include "graph_kind_row.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include "framework/graph/graph_definition.h"
#include "panel/ui/grafica_window.h"

namespace quorix {

QComboBox* AddGraphKindRow(QFormLayout& form, QWidget* parent) {
  auto* kind = new QComboBox(parent);
  kind->setObjectName("CmbTipo");
  for (const std::string& c : GraphKindCaptions()) kind->addItem(QString::fromStdString(c));
  auto* choose = new QToolButton(parent);
  choose->setObjectName("BtnElegirTipo");
  choose->setText("...");
  choose->setToolTip(QString::fromUtf8("Elegir el tipo de gráfica"));
  // With the combo as context object, the connection ends when the combo is destroyed, so the
  // captured pointer is not used after that.
  QObject::connect(choose, &QToolButton::clicked, kind,
                   [kind, parent] { ChooseGraphKind(*kind, parent); });
  auto* row = new QHBoxLayout;
  row->addWidget(kind, 1);
  row->addWidget(choose);
  form.addRow("Tipo", row);
  return kind;
}

void ChooseGraphKind(QComboBox& kind, QWidget* parent) {
  TFrmGrafica chooser(parent);
  // Pictures are named from 1: combo row 2 frames "Img3".
  chooser.Img4Click(QStringLiteral("Img%1").arg(kind.currentIndex() + 1));
  if (chooser.exec() != TFrmGrafica::kAceptar) return;
  const int chosen = chooser.FSelGrafica();
  // An answer of 4 selects row 3; a number outside the combo's range changes nothing.
  if (chosen >= 1 && chosen <= kind.count()) kind.setCurrentIndex(chosen - 1);
}

}  // namespace quorix
