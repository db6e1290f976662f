#pragma once
// The pictures of the notes: the button's glyphs ("NOTAS" no notes, "NOTASB" notes exist) and
// the priority pictures (0 high: a red square with an exclamation mark; 1 medium: a blue ring;
// 2 low: an amber square with a down arrow), drawn in code.

#include <QColor>
#include <QPixmap>
#include <QString>

namespace quorix {

// The glyph of a resource name; "NOTAS" for any name but "NOTASB".
QPixmap NotesGlyph(const QString& name, int size = 24);
// The picture of priority 0, 1 or 2 (an empty 16 x 16 picture otherwise).
QPixmap PriorityPicture(int priority);
// The main colour of each priority picture (what tests look for).
QColor PriorityColour(int priority);

}  // namespace quorix
