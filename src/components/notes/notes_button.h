#pragma once
// NotesButton: what the notes button TQNotas of a form decides, without the button. It knows the
// form (name, title), the identifying field of its records, the user and the connection; it
// follows the form's dataset (chaining the dataset's after-scroll and after-post handlers) to
// show by its glyph whether the current record has notes, and opens the notes on a click.

#include <functional>
#include <string>

#include "data/dataset.h"

namespace quorix {

class SDCOMConnection;

// What a click opens: the arguments of PGenerarNotas.
struct NotesRequest {
  std::string pCodigoUsuario, pNombreForma, pTituloForma, pNombreCampo, pTituloCampo, pTemaCampo;
};

class NotesButton {
 public:
  // The glyphs: notes exist / none.
  static constexpr const char* kGlyphNotes = "NOTASB";
  static constexpr const char* kGlyphEmpty = "NOTAS";

  NotesButton() = default;
  NotesButton(const NotesButton&) = delete;
  NotesButton& operator=(const NotesButton&) = delete;
  // Gives the dataset its own handlers back.
  ~NotesButton();

  // The form's dataset. Setting it keeps the dataset's after-scroll and after-post handlers and
  // puts the button's own in their place (they call the kept ones first); the previous dataset
  // gets its handlers back.
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);

  std::string TituloForma;  // form title
  std::string Forma;        // form name (FOR_NOTA)
  std::string Campo;        // the identifying field; empty for form-level notes
  std::string Usuario;      // user code
  SDCOMConnection* Servidor = nullptr;

  // Opens the notes window modally (PGenerarNotas); the window sets it.
  std::function<void(const NotesRequest&)> OpenNotes;
  // Told the glyph's resource name whenever it is set.
  std::function<void(const std::string& glyph)> OnGlyph;
  const std::string& Glyph() const { return glyph_; }

  // Opens the notes of the current record (or of the form without Campo), then sets the glyph.
  // Throws Error("La propiedad DataSet no ha sido asiganda.") with Campo but no dataset, and
  // the server's Error.
  void Click();
  // Form-level existence.
  bool ExistenNotas();
  // The current record's value of Campo as the notes store it: integers in decimal, floats and
  // date-times by the platform's conversions, texts as they are; "" for null.
  static std::string ValueText(const TField& field);

 private:
  void AfterScroll(TDataSet& d);
  void AfterPost(TDataSet& d);
  void RecordGlyph();
  void SetGlyph(bool exist);

  TDataSet* dataSet_ = nullptr;
  TDataSet::Event FDataSetAfterScroll;
  TDataSet::Event FDataSetAfterPost;
  std::string glyph_ = kGlyphEmpty;
};

}  // namespace quorix
