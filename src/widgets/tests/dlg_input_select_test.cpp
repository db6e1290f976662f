// The option chooser dialog offscreen: its names, its sizes measured with its font, and what it
// selects.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "widgets/ui/dlg_input_select.h"

namespace quorix {
namespace {

// The padded caption and option must come out trimmed, and the blank prompt must give way to the
// default group title.
TEST(InputOptionSelect, ShortOptionsKeepTheMinimumSize) {
  QWidget owner;
  owner.resize(527, 242);
  TDlgInputSelect dialog(&owner, "  Exportar  ", {" Uno ", "Dos"}, 1, " ");
  EXPECT_EQ(dialog.objectName(), "dlgInputSelect");
  EXPECT_EQ(dialog.windowTitle(), "Exportar");
  // A minimum size: the formula for long texts would give only 185 + 75 + 24 = 284 in width, and
  // two options need only 8 + 56 + 8 = 72 in height.
  EXPECT_EQ(dialog.size(), QSize(287, 102));
  EXPECT_EQ(dialog.Group()->objectName(), "rdgTipSele");
  EXPECT_EQ(dialog.Group()->title(), "Seleccione una opción");
  // Two options at 28 pixels each make the height of 56.
  EXPECT_EQ(dialog.Group()->geometry(), QRect(8, 8, 185, 56));
  EXPECT_EQ(dialog.OkButton()->objectName(), "btnOk");
  EXPECT_EQ(dialog.OkButton()->geometry(), QRect(201, 8, 75, 25));
  EXPECT_EQ(dialog.OkButton()->text(), "Aceptar");
  EXPECT_TRUE(dialog.OkButton()->isDefault());
  EXPECT_EQ(dialog.CancelButton()->geometry(), QRect(201, 41, 75, 25));
  EXPECT_EQ(dialog.CancelButton()->text(), "Cancelar");
  EXPECT_EQ(dialog.ItemIndex(), 1);
  const QList<QRadioButton*> radios = dialog.Group()->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  // The buttons are expected in the order of the options, so the first one carries the trimmed "
  // Uno ".
  EXPECT_EQ(radios[0]->text(), "Uno");
  // Each option has a row of its own inside the group.
  EXPECT_TRUE(dialog.Group()->rect().contains(radios[0]->geometry()));
  EXPECT_TRUE(dialog.Group()->rect().contains(radios[1]->geometry()));
  EXPECT_FALSE(radios[0]->geometry().intersects(radios[1]->geometry()));
}

TEST(InputOptionSelect, LongTextsAndManyOptionsWidenAndHeightenTheDialog) {
  const std::string longOption =
      "Exportación estándar con todos los detalles de los contratos vigentes";
  TDlgInputSelect dialog(nullptr, "Exportar a Excel", {"a", "b", "c", "d", longOption}, 0,
                         "Qué desea exportar");
  const QFontMetrics fm(dialog.font());
  // The widest option decides the group's width: its text plus 32 pixels. It is measured with the
  // dialog's own font, so the test holds for whichever font is installed.
  const int groupWidth = fm.horizontalAdvance(QString::fromStdString(longOption)) + 32;
  // If the text fitted the minimum width of 185, the checks below would not show any widening.
  ASSERT_GT(groupWidth, 185);
  EXPECT_EQ(dialog.Group()->title(), "Qué desea exportar");
  EXPECT_EQ(dialog.Group()->geometry(), QRect(8, 8, groupWidth, 5 * 28));
  EXPECT_EQ(dialog.OkButton()->x(), 8 + groupWidth + 8);
  // Five rows of 28 make the group 140 high, and 8 pixels above and below give 156, more than the
  // minimum of 102.
  EXPECT_EQ(dialog.size(), QSize(groupWidth + 75 + 24, 8 + 5 * 28 + 8));

  const std::string longCaption(80, 'W');
  TDlgInputSelect wide(nullptr, longCaption, {"a"}, 0, "");
  const int captionWidth = fm.horizontalAdvance(QString::fromStdString(longCaption));
  // Here the caption is wider than the single option, and its width is taken without the extra 32
  // pixels.
  EXPECT_EQ(wide.Group()->width(), captionWidth);
  EXPECT_EQ(wide.width(), captionWidth + 75 + 24);  // the group took the caption's width
}

TEST(InputOptionSelect, ADefaultBeyondTheOptionsSelectsNothing) {
  // With two options the valid indexes are 0 and 1, so 2 is the first one past the end. All three
  // cases must leave every radio button unchecked instead of falling back to the first option.
  for (int index : {2, 5, -1}) {
    TDlgInputSelect dialog(nullptr, "Elegir", {"Uno", "Dos"}, index, "");
    EXPECT_EQ(dialog.ItemIndex(), -1) << index;
    for (QRadioButton* r : dialog.Group()->findChildren<QRadioButton*>())
      EXPECT_FALSE(r->isChecked());
  }
}

}  // namespace
}  // namespace quorix
