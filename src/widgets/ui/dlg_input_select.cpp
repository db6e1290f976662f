/*
 * Builds a fixed-size dialog of radio buttons by measuring its texts first and placing everything
 * with absolute geometry, without layouts. The group's width and height come from the longest text
 * and the number of options, the buttons are placed to the right of the group, and the dialog's
 * size follows from both. Each radio button's id in the button group is its option index, so
 * selecting and reading the choice need no lookup table. InputOptionSelect runs the dialog and
 * returns its result.
 */
#include "widgets/ui/dlg_input_select.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "platform/text.h"

namespace quorix {

namespace {
constexpr int kItemHeight = 28;
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TDlgInputSelect::TDlgInputSelect(QWidget* owner, const std::string& caption,
                                 const std::vector<std::string>& options, int defaultIndex,
                                 const std::string& groupCaption)
    : QDialog(owner) {
  setObjectName("dlgInputSelect");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(287, 102);
  resize(287, 102);
  const QString title = Q(Trim(caption));
  setWindowTitle(title);
  const QFontMetrics fm(font());

  group_ = new QGroupBox(this);
  group_->setObjectName("rdgTipSele");
  const std::string groupTitle = Trim(groupCaption);
  group_->setTitle(groupTitle.empty() ? QString("Seleccione una opción") : Q(groupTitle));
  int width = 185, height = 24;
  width = std::max(width, fm.horizontalAdvance(group_->title()) + 32);
  width = std::max(width, fm.horizontalAdvance(title));

  buttons_ = new QButtonGroup(this);
  for (size_t i = 0; i < options.size(); ++i) {
    const QString text = Q(Trim(options[i]));
    auto* radio = new QRadioButton(text, group_);
    buttons_->addButton(radio, static_cast<int>(i));
    // Overwritten on each pass, so the last option decides: three options give 84 pixels, while an
    // empty list keeps the initial 24.
    height = static_cast<int>(i + 1) * kItemHeight;
    width = std::max(width, fm.horizontalAdvance(text) + 32);
  }
  group_->setGeometry(8, 8, width, height);
  // The items share the group's height below its caption, one row each.
  const int top = fm.height();
  const int n = static_cast<int>(options.size());
  for (int i = 0; i < n; ++i) {
    // Multiplying before dividing spreads the rounding remainder over the rows. With a font height
    // of 16 and three options, 68 pixels are shared out and the rows start at 16, 38 and 61. An
    // empty list never enters the loop, so n is not zero here.
    const int rowTop = top + (height - top) * i / n;
    const int rowHeight = (height - top) / n;
    buttons_->button(i)->setGeometry(4, rowTop, width - 6, std::max(rowHeight, fm.height()));
  }
  // Must follow the loop above, because the index is looked up among the buttons already added to
  // the group.
  SetItemIndex(defaultIndex);

  const int left = group_->x() + group_->width() + 8;
  ok_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "Aceptar", this);
  ok_->setObjectName("btnOk");
  ok_->setGeometry(left, 8, 75, 25);
  ok_->setDefault(true);
  cancel_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancelar", this);
  cancel_->setObjectName("btnCancel");
  cancel_->setGeometry(left, ok_->y() + ok_->height() + 8, 75, 25);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(group_, ok_);
  setTabOrder(ok_, cancel_);

  int clientHeight = 102, clientWidth = 287;
  // The initial values act as minimums: three options need 8 + 84 + 8 = 100 pixels, so the height
  // stays 102, while four need 128.
  clientHeight = std::max(clientHeight, group_->y() + group_->height() + 8);
  clientWidth = std::max(
      clientWidth, std::max(fm.horizontalAdvance(title) + 64, group_->width() + ok_->width() + 24));
  // A dialog border: the size the texts asked for, not resizable.
  setFixedSize(clientWidth, clientHeight);
  if (owner) {
    // Uses the computed size, since the dialog has not been shown yet; the window frame is not
    // counted.
    const QPoint centre = owner->mapToGlobal(owner->rect().center());
    move(centre.x() - clientWidth / 2, centre.y() - clientHeight / 2);
  }
}

// The button group answers -1 when no button is checked, which is also the result for no choice.
int TDlgInputSelect::ItemIndex() const { return buttons_->checkedId(); }

void TDlgInputSelect::SetItemIndex(int index) {
  // An index that matches no button id gives nullptr and falls through to clearing the selection.
  if (QAbstractButton* b = buttons_->button(index)) {
    b->setChecked(true);
    return;
  }
  // Nothing selected: an exclusive group cannot uncheck its last button by itself.
  if (QAbstractButton* checked = buttons_->checkedButton()) {
    buttons_->setExclusive(false);
    checked->setChecked(false);
    buttons_->setExclusive(true);
  }
}

int InputOptionSelect(QWidget* owner, const std::string& caption,
                      const std::vector<std::string>& options, int defaultIndex,
                      const std::string& groupCaption) {
  TDlgInputSelect dialog(owner, caption, options, defaultIndex, groupCaption);
  dialog.exec();
  return dialog.Result();
}

}  // namespace quorix
