/*
 * Keeps the notes button's glyph in step with the dataset's current record and gathers what the
 * notes window needs. SetDataSet puts the button's handlers on the dataset; they run the kept
 * ones, then RecordGlyph asks the server whether notes exist and SetGlyph stores and announces the
 * answer. Click takes the field value through ValueText too, so lookup and window work with the
 * same text.
 */
#include "components/notes/notes_button.h"

#include "components/notes/notes_existence.h"
#include "platform/error.h"
#include "platform/format_date.h"
#include "platform/text.h"

namespace quorix {

// The installed lambdas capture this, so they must come off before the button goes; the dataset
// has to be alive still.
NotesButton::~NotesButton() { SetDataSet(nullptr); }

void NotesButton::SetDataSet(TDataSet* dataSet) {
  // Handlers go back before new ones are taken; otherwise setting the same dataset twice would
  // make the button keep its own lambda and call itself without end.
  if (dataSet_) {
    dataSet_->AfterScroll = std::move(FDataSetAfterScroll);
    dataSet_->AfterPost = std::move(FDataSetAfterPost);
    FDataSetAfterScroll = nullptr;
    FDataSetAfterPost = nullptr;
  }
  dataSet_ = dataSet;
  if (!dataSet_) return;
  FDataSetAfterScroll = std::move(dataSet_->AfterScroll);
  FDataSetAfterPost = std::move(dataSet_->AfterPost);
  dataSet_->AfterScroll = [this](TDataSet& d) { AfterScroll(d); };
  dataSet_->AfterPost = [this](TDataSet& d) { AfterPost(d); };
}

void NotesButton::AfterScroll(TDataSet& d) {
  if (FDataSetAfterScroll) FDataSetAfterScroll(d);
  RecordGlyph();
}

void NotesButton::AfterPost(TDataSet& d) {
  if (FDataSetAfterPost) FDataSetAfterPost(d);
  RecordGlyph();
}

void NotesButton::RecordGlyph() {
  if (Campo.empty() || !dataSet_ || !Servidor) return;
  const TField* field = dataSet_->FindField(Campo);
  if (!field || field->IsNull()) return;
  SetGlyph(PExistenNotas(*Servidor, Usuario, Forma, Campo, ValueText(*field)));
}

void NotesButton::SetGlyph(bool exist) {
  glyph_ = exist ? kGlyphNotes : kGlyphEmpty;
  if (OnGlyph) OnGlyph(glyph_);
}

std::string NotesButton::ValueText(const TField& field) {
  const Variant v = field.Value();
  if (v.IsEmptyOrNull()) return {};
  switch (field.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return std::to_string(field.AsLargeInt());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: return FloatToStr(field.AsFloat());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return FormatDateTime("c", field.AsDateTime());
    default: return field.AsString();
  }
}

bool NotesButton::ExistenNotas() {
  if (!Servidor) return false;
  return PExistenNotas(*Servidor, Usuario, Forma, "", "");
}

void NotesButton::Click() {
  NotesRequest r{Usuario, Forma, TituloForma, "", "", ""};
  if (!Campo.empty()) {
    if (!dataSet_) throw Error("La propiedad DataSet no ha sido asiganda.");
    const TField& field = dataSet_->FieldByName(Campo);
    r.pNombreCampo = Campo;
    r.pTituloCampo = field.DisplayLabel();
    r.pTemaCampo = ValueText(field);
  }
  if (OpenNotes) OpenNotes(r);
  if (!Servidor) return;
  // Asked after the window has closed, so notes added or deleted there count.
  SetGlyph(r.pNombreCampo.empty()
               ? ExistenNotas()
               : PExistenNotas(*Servidor, Usuario, Forma, r.pNombreCampo, r.pTemaCampo));
}

}  // namespace quorix
