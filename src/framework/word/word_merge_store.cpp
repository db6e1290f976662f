/*
 * Reads and writes saved mail-merge definitions through one client dataset, rows_, that all
 * operations share. Read reloads it for a single program and also hands back plain copies, so each
 * write calls Read first to work on that program's current rows. Texts are measured before a save
 * or update changes anything, and one that is too long is refused rather than cut. Adding and
 * deleting go through the numbered-row helpers, while an update edits the row in place and applies
 * it.
 */
#include "framework/word/word_merge_store.h"

#include <algorithm>

#include "data/cancel_on_failure.h"
#include "data/dcom_connection.h"
#include "framework/logic/numbered_rows.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/utf.h"
#include "platform/variant.h"

namespace quorix {

namespace {

// The same column pair serves appending and deleting, so both address rows by program and number
// alike.
constexpr NumberedColumns kMergeColumns{"FOR_CWOR", "RMT_CWOR"};

// Undoes the joining done in Guardar, trimming codes and dropping empty pieces: "A, B,,C" gives A,
// B and C.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= text.size()) {
    // Without a further comma the end of the text is the cut. from then becomes size + 1, which
    // ends the loop; an empty text passes once and yields nothing.
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::string code = Trim(text.substr(from, comma - from));
    if (!code.empty()) out.push_back(code);
    from = comma + 1;
  }
  return out;
}

// Counts code points, not bytes: "ñ" is two bytes in UTF-8 but one character here. A value of
// exactly max characters passes.
void CheckWidth(const char* what, const std::string& value, std::size_t max) {
  const std::size_t length = Utf8ToUtf32(value).size();
  if (length > max)
    throw Error(std::string(what) + " ocupa " + std::to_string(length) + " caracteres y caben " +
                std::to_string(max) + "; no se guarda recortado.");
}

}  // namespace

void CheckMergeWidths(const std::string& name, const std::string& plantilla,
                      const std::string& datos, const std::string& campos) {
  CheckWidth("El nombre de la combinación", name, kNombreCombinacionMax);
  CheckWidth("La ruta del archivo de plantilla", plantilla, kRutaCombinacionMax);
  CheckWidth("La ruta del archivo de datos", datos, kRutaCombinacionMax);
  CheckWidth("La lista de campos seleccionados (separados por comas)", campos,
             kCamposCombinacionMax);
}

// The store keeps a reference to the connection, which must outlive it. AutoApply is off, and
// Actualizar applies its edit explicitly.
WordMergeStore::WordMergeStore(SDCOMConnection& connection) : connection_(connection) {
  rows_.SetRemoteServer(&connection_);
  rows_.ProviderName = "DtsPCWord";
  rows_.SMainTable = "GN_CWORD";
  rows_.AutoApply = false;
  rows_.OnReconcileError = &SClientDataSet::QuorixReconcileError;
}

// Leaves rows_ open on the program's rows, which the writing methods rely on after calling it. The
// definitions returned are copies, so a later reload does not disturb them.
std::vector<SavedWordMerge> WordMergeStore::Read(const std::string& program) {
  rows_.Close();
  rows_.SetCommandText(kSelectCombinaciones);
  rows_.Params().ParamByName("FORCWOR").SetValue(Variant(program));
  rows_.Open();
  std::vector<SavedWordMerge> out;
  for (rows_.First(); !rows_.Eof(); rows_.Next()) {
    SavedWordMerge m;
    m.number = rows_.FieldByName("RMT_CWOR").AsInteger();
    m.name = Trim(rows_.FieldByName("NOM_CWOR").AsString());
    m.plantilla = Trim(rows_.FieldByName("RUT_PLAN").AsString());
    m.datos = Trim(rows_.FieldByName("RUT_DATA").AsString());
    m.campos = SplitFields(rows_.FieldByName("CAM_GENE").AsString());
    out.push_back(std::move(m));
  }
  return out;
}

int WordMergeStore::MaximoForma(const std::string& program) {
  return NextRowNumber(connection_, kMaximoCombinacion, "FORCWOR", program);
}

int WordMergeStore::Guardar(const std::string& program, const std::string& user,
                            const std::string& name, const std::string& plantilla,
                            const std::string& datos, const std::vector<std::string>& campos) {
  // The joined text is measured with its commas, since that is what the column receives: "AB" and
  // "CD" take five characters, not four.
  std::string joined;
  for (const std::string& c : campos) joined += (joined.empty() ? "" : ",") + Trim(c);
  CheckMergeWidths(Trim(name), Trim(plantilla), Trim(datos), joined);
  // The number is fetched only after the widths pass, so a refused text costs no query to the
  // server.
  const int number = MaximoForma(program);
  Read(program);
  AppendNumberedRow(rows_, connection_, kMergeColumns, program, number, user, [&](TDataSet& row) {
    row.FieldByName("NOM_CWOR").SetValue(Variant(Trim(name)));
    row.FieldByName("RUT_PLAN").SetValue(Variant(Trim(plantilla)));
    row.FieldByName("RUT_DATA").SetValue(Variant(Trim(datos)));
    row.FieldByName("CAM_GENE").SetValue(Variant(joined));
  });
  return number;
}

// Unlike Guardar, this stores the texts as given, so the caller trims them. The field list is
// neither checked nor changed. An unknown number returns false without an edit.
bool WordMergeStore::Actualizar(const std::string& program, int number, const std::string& name,
                                const std::string& datos, const std::string& plantilla) {
  CheckMergeWidths(name, plantilla, datos, {});
  Read(program);
  // Declared before Edit so that it is in force if setting a value, posting or applying throws.
  CancelOnFailure guard(rows_);
  for (rows_.First(); !rows_.Eof(); rows_.Next()) {
    if (rows_.FieldByName("RMT_CWOR").AsInteger() != number) continue;
    rows_.Edit();
    rows_.FieldByName("NOM_CWOR").SetValue(Variant(name));
    rows_.FieldByName("RUT_DATA").SetValue(Variant(datos));
    rows_.FieldByName("RUT_PLAN").SetValue(Variant(plantilla));
    rows_.Post();
    // Zero is the number of errors tolerated.
    rows_.ApplyUpdates(0);
    return true;
  }
  return false;
}

// Read comes first because the helper works on the rows loaded in rows_, which may still be those
// of another program.
int WordMergeStore::Eliminar(const std::string& program, const std::vector<int>& numbers) {
  Read(program);
  return DeleteNumberedRows(rows_, kMergeColumns, numbers);
}

}  // namespace quorix
