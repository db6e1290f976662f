#pragma once
// The glyphs of the master form's toolbar and menus, by the library's resource names ("copiar",
// "pegar", "cortar", "tinyqbe", "lista", "presentacion", "confprint", "printer", "ayuda", "excel",
// "correo", "reportes", "graficas", "word", "sumatoria", "calculadora", "TQAccessExport", "NOTAS",
// "NOTASB"): small pictures of our own compiled into the library.

#include <QIcon>
#include <string>

namespace quorix {

// The glyph of `name`; a null icon for a name the library has no picture for.
QIcon MasterGlyph(const std::string& name);

}  // namespace quorix
