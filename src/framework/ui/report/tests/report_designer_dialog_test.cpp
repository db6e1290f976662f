// The report designer offscreen: dragging memos, resizing them from their corner, undo, and
// the text box that refuses an expression it cannot read.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "framework/report/generated_template.h"
#include "framework/ui/report/report_design_canvas.h"
#include "framework/ui/report/report_designer_dialog.h"
#include "framework/ui/report/report_queries_dialog.h"

namespace quorix {
namespace {

// Band 2, memo 0: in the generated template this is the data memo of the first field, the one that
// shows "NOM".
constexpr MemoRef kData{2, 0};

// Runs `drive` on the next modal window as soon as its loop runs.
void OnNextModal(std::function<void(QWidget*)> drive) {
  // Has to be called before the action that opens the window, since a modal exec() does not return
  // until the window closes. The zero timer fires inside that window's event loop; if no modal
  // window is up yet, it arms itself again.
  QTimer::singleShot(0, [drive] {
    if (QWidget* w = QApplication::activeModalWidget()) return drive(w);
    OnNextModal(drive);
  });
}

// Each test gets its own designer dialog on a freshly generated two-column report, so undo history
// and selection start clean.
class ReportDesignerDialogTest : public ::testing::Test {
 protected:
  ReportDesignerDialogTest() : dialog_(GenerarReporte({{"Nombre", "nom"}, {"Salario", "sal"}})) {
    dialog_.show();
  }
  // Turns a memo's place into canvas pixels. A memo's top counts from its band, so the band's top
  // is added; report units and pixels are taken as one to one, and the fractions are cut off. The
  // default offsets stay away from the edges, where a press could mean resizing.
  QPoint Inside(MemoRef ref, double dx = 10, double dy = 5) {
    const ReportMemo& m = dialog_.Designer().Memo(ref);
    return QPoint(static_cast<int>(m.left + dx),
                  static_cast<int>(dialog_.Designer().BandTop(ref.band) + m.top + dy));
  }
  // The move to the midpoint gives the canvas a real drag between press and release; the last
  // stretch arrives with the release. With `from` equal to `to` it acts as a plain click, which
  // the tests use to select.
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(&dialog_.Canvas(), Qt::LeftButton, {}, from);
    QTest::mouseMove(&dialog_.Canvas(), (from + to) / 2);
    QTest::mouseRelease(&dialog_.Canvas(), Qt::LeftButton, {}, to);
  }
  const ReportMemo& Data() { return dialog_.Designer().Memo(kData); }
  // A failed ASSERT only leaves this helper, not the test that called it, so the caller goes on
  // with its own checks.
  void Trigger(const char* action) {
    QAction* a = dialog_.findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    EXPECT_TRUE(a->isEnabled()) << action;
    a->trigger();
  }
  ReportDesignerDialog dialog_;
};

TEST_F(ReportDesignerDialogTest, DragMovesResizesAndUndoRestores) {
  const ReportMemo original = Data();
  // Both points are worked out before the press, so the target does not shift while the memo
  // moves. The memo must follow by exactly 40 right and 6 down.
  Drag(Inside(kData), Inside(kData) + QPoint(40, 6));
  EXPECT_DOUBLE_EQ(Data().left, original.left + 40);
  EXPECT_DOUBLE_EQ(Data().top, original.top + 6);
  EXPECT_EQ(dialog_.Designer().Selection(), kData);

  // The selection is drawn in blue around the memo's new place.
  const QImage shot = dialog_.Canvas().grab().toImage();
  // Samples the middle of the memo's top edge. The limits on blue and red leave room for smoothing
  // of the line.
  const QColor border = shot.pixelColor(Inside(kData, Data().width / 2, 0));
  EXPECT_GT(border.blue(), 150);
  EXPECT_LT(border.red(), 100);

  // Two units inside the bottom right corner lands on the resize grip, so the same gesture now
  // changes the size and leaves the position alone.
  const QPoint corner = Inside(kData, Data().width - 2, Data().height - 2);
  Drag(corner, corner + QPoint(30, 10));
  EXPECT_DOUBLE_EQ(Data().width, original.width + 30);
  EXPECT_DOUBLE_EQ(Data().height, original.height + 10);

  // Each drag is one undo step: the first undo takes back only the size, the second the move, and
  // redo brings the move back without the size.
  Trigger("undo");
  EXPECT_DOUBLE_EQ(Data().width, original.width);
  EXPECT_DOUBLE_EQ(Data().left, original.left + 40);
  Trigger("undo");
  EXPECT_EQ(Data(), original);
  Trigger("redo");
  EXPECT_DOUBLE_EQ(Data().left, original.left + 40);
}

TEST_F(ReportDesignerDialogTest, DraggingABandsBottomEdgeSetsItsHeightWithUndo) {
  ReportDesigner& d = dialog_.Designer();
  const double before = d.Page().bands[1].height;
  const double dataTop = d.BandTop(2);
  // Just below the header band's bottom edge, on the caption of the band under it.
  const QPoint edge(300, static_cast<int>(d.BandTop(1) + before) + 1);
  Drag(edge, edge + QPoint(0, 25));
  EXPECT_EQ(d.SelectedBand(), 1);
  EXPECT_NEAR(d.Page().bands[1].height, before + 25, 1e-9);
  EXPECT_NEAR(d.BandTop(2), dataTop + 25, 1e-9);  // the bands below follow
  // The dotted bottom line is drawn at the new height.
  const QImage shot = dialog_.Canvas().grab().toImage();
  // The height may have a fraction, so the line can fall on this pixel row or the next. The loop
  // counts a column when either row is not white, and asks for just over 10 of 60 because the line
  // is dotted.
  const int line = static_cast<int>(d.BandTop(1) + d.Page().bands[1].height);
  int grey = 0;
  for (int x = 0; x < 60; ++x)
    grey += shot.pixelColor(x, line) != QColor(Qt::white) ||
            shot.pixelColor(x, line + 1) != QColor(Qt::white);
  EXPECT_GT(grey, 10);

  // Starts from the edge's new place and pulls far above the band's top; the height stops at 1
  // instead of reaching zero or going negative.
  Drag(edge + QPoint(0, 25), edge - QPoint(0, 400));  // never below one unit
  EXPECT_DOUBLE_EQ(d.Page().bands[1].height, 1);
  // One undo for each of the two drags.
  Trigger("undo");
  Trigger("undo");
  EXPECT_NEAR(d.Page().bands[1].height, before, 1e-9);
}

TEST_F(ReportDesignerDialogTest, AlignmentAndFrameEditTheSelectedMemoWithUndo) {
  Drag(Inside(kData), Inside(kData));
  ASSERT_EQ(dialog_.Designer().Selection(), kData);
  EXPECT_EQ(dialog_.HorizontalBox().currentText(), "Justificado");
  EXPECT_EQ(dialog_.VerticalBox().currentText(), "Centro");
  const ReportMemo original = Data();

  dialog_.HorizontalBox().setCurrentIndex(2);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
  // test emits it to reach the dialog's handler. The same goes for setValue() and
  // editingFinished() below.
  emit dialog_.HorizontalBox().activated(2);
  EXPECT_EQ(Data().horizontalAlignment, HorizontalAlignment::Right);
  EXPECT_EQ(Data().verticalAlignment, VerticalAlignment::Center);

  dialog_.FrameLine(3).click();  // bottom
  dialog_.FrameWidthBox().setValue(2.5);
  emit dialog_.FrameWidthBox().editingFinished();
  EXPECT_TRUE(Data().frame.bottom);
  EXPECT_FALSE(Data().frame.left);
  EXPECT_DOUBLE_EQ(Data().frame.width, 2.5);
  // The frame line is drawn in black along the memo's bottom (seen once the memo is no longer
  // selected).
  Drag(QPoint(300, static_cast<int>(dialog_.Designer().BandTop(0)) - 8),
       QPoint(300, static_cast<int>(dialog_.Designer().BandTop(0)) - 8));
  // The click 8 pixels above the first band must clear the selection; otherwise the blue selection
  // border would cover the line sampled next.
  ASSERT_FALSE(dialog_.Designer().Selection());
  const QImage shot = dialog_.Canvas().grab().toImage();
  const QColor line = shot.pixelColor(Inside(kData, Data().width / 2, Data().height));
  // The three channels add up to 765 for white and 0 for black, so a sum under 200 means a dark
  // line.
  EXPECT_LT(line.red() + line.green() + line.blue(), 200) << line.name().toStdString();

  Drag(Inside(kData), Inside(kData));
  // Selecting the memo again must load its frame into the buttons.
  EXPECT_TRUE(dialog_.FrameLine(3).isChecked());
  // Three edits were made: alignment, bottom line, width. Two undos take back the width and the
  // line, the third the alignment; the clicks that only changed the selection used up no steps.
  Trigger("undo");
  Trigger("undo");
  EXPECT_FALSE(Data().frame.bottom);
  Trigger("undo");
  EXPECT_EQ(Data(), original);
  Drag(Inside(kData), Inside(kData));
  EXPECT_EQ(dialog_.HorizontalBox().currentText(), "Justificado");
}

TEST_F(ReportDesignerDialogTest, QueriesAndParametersAreEditedInTheirDialog) {
  // Builds a driver for the queries dialog that fills one query and one parameter, then accepts.
  // `type` is the combo box position, so 1 picks Integer. The captured pointers are string
  // literals, which outlive the delayed call.
  auto fill = [](const char* name, const char* sql, const char* parameter, int type,
                 const char* expression) {
    return [=](QWidget* w) {
      auto* dialog = qobject_cast<ReportQueriesDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      dialog->AddQuery();
      dialog->QueryTable().setItem(0, 0, new QTableWidgetItem(name));
      dialog->QueryTable().setItem(0, 1, new QTableWidgetItem(sql));
      dialog->AddParameter();
      dialog->ParameterTable().setItem(0, 0, new QTableWidgetItem(parameter));
      qobject_cast<QComboBox*>(dialog->ParameterTable().cellWidget(0, 1))->setCurrentIndex(type);
      dialog->ParameterTable().setItem(0, 2, new QTableWidgetItem(expression));
      dialog->accept();
    };
  };
  OnNextModal(fill("QryCargos", "SELECT * FROM NM_CARGO WHERE COD_EMPR = :PEMPRESA", "PEMPRESA", 1,
                   "[gSmCodEmpr]"));
  Trigger("queries");
  const ReportTemplate& report = dialog_.Designer().Report();
  ASSERT_EQ(report.queries.size(), 1u);
  EXPECT_EQ(report.queries[0].name, "QryCargos");
  // The dialog hands over a new query without params, so this entry comes from the :PEMPRESA
  // marker in the statement, picked up when the designer takes the list.
  ASSERT_EQ(report.queries[0].params.size(), 1u);
  EXPECT_EQ(report.queries[0].params[0].name, "PEMPRESA");
  EXPECT_EQ(report.parameters,
            (std::vector<ReportParameter>{{"PEMPRESA", FieldType::Integer, "[gSmCodEmpr]"}}));
  EXPECT_TRUE(dialog_.Problem().isEmpty());

  // A refused list changes nothing and says why.
  OnNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<ReportQueriesDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->QueryTable().rowCount(), 1);
    // "QryDatos" is the name under which the report reads the window's own rows, so a query may
    // not take it.
    dialog->QueryTable().setItem(0, 0, new QTableWidgetItem("QryDatos"));
    dialog->accept();
  });
  Trigger("queries");
  EXPECT_FALSE(dialog_.Problem().isEmpty());
  EXPECT_EQ(dialog_.Designer().Report().queries[0].name, "QryCargos");

  // The accepted dialog takes two undos to empty both lists; the refused one left the report as it
  // was.
  Trigger("undo");
  Trigger("undo");
  EXPECT_TRUE(dialog_.Designer().Report().queries.empty());
  EXPECT_TRUE(dialog_.Designer().Report().parameters.empty());
}

TEST_F(ReportDesignerDialogTest, TextBoxEditsTheSelectedMemo) {
  Drag(Inside(kData), Inside(kData));  // a click selects
  ASSERT_EQ(dialog_.Designer().Selection(), kData);
  EXPECT_EQ(dialog_.TextBox().text(), "[QryDatos.\"NOM\"]");
  // The closing bracket is left out, so the expression cannot be read: the box reports a problem
  // and the memo keeps its old text.
  dialog_.TextBox().setText("[QryDatos.\"NOM\"");
  emit dialog_.TextBox().editingFinished();
  EXPECT_FALSE(dialog_.Problem().isEmpty());
  EXPECT_EQ(Data().text, "[QryDatos.\"NOM\"]");
  dialog_.TextBox().setText("Nombre: [QryDatos.\"NOM\"]");
  emit dialog_.TextBox().editingFinished();
  EXPECT_TRUE(dialog_.Problem().isEmpty());
  // Read through the dialog's Report() to show that the edit reached the template itself, not only
  // the designer's view of the memo.
  EXPECT_EQ(dialog_.Report().pages[0].bands[2].memos[0].text, "Nombre: [QryDatos.\"NOM\"]");
}

TEST_F(ReportDesignerDialogTest, ClickOnABandSelectsItAndDeleteRemovesIt) {
  const double top = dialog_.Designer().BandTop(1);
  // Four pixels above the band's top is its caption, which belongs to the band and to no memo, so
  // the band becomes the selection.
  QTest::mouseClick(&dialog_.Canvas(), Qt::LeftButton, {}, QPoint(5, static_cast<int>(top - 4)));
  EXPECT_EQ(dialog_.Designer().SelectedBand(), 1);
  EXPECT_EQ(dialog_.Designer().Selection(), std::nullopt);
  const auto bands = dialog_.Report().pages[0].bands.size();
  Trigger("delete");
  EXPECT_EQ(dialog_.Report().pages[0].bands.size(), bands - 1);
}

}  // namespace
}  // namespace quorix
