#include "framework/ui/master_glyphs.h"

#include <QFile>

#include "components/notes/notes_button.h"
#include "components/notes/ui/notes_pictures.h"

// The resources of a static library are registered by hand before their first use.
static void InitMasterGlyphs() { Q_INIT_RESOURCE(master_glyphs); }

namespace quorix {

QIcon MasterGlyph(const std::string& name) {
  static const bool registered = (InitMasterGlyphs(), true);
  (void)registered;
  if (name == NotesButton::kGlyphNotes || name == NotesButton::kGlyphEmpty)
    return QIcon(NotesGlyph(QString::fromStdString(name)));
  const QString path = ":/quorix/glyphs/" + QString::fromStdString(name) + ".xpm";
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace quorix
