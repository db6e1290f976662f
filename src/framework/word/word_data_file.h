#pragma once
// The data file of a mail merge: a header line with the fields' labels, then one line per record
// of the dataset with the fields' values as text; every value is followed by a tab. The file is
// written under a temporary name and put in place at the end, so declining to overwrite, stopping
// or a failure leaves an existing file exactly as it was.

#include <filesystem>
#include <string>
#include <vector>

namespace quorix {

class IProgress;
class IPrompt;
class TDataSet;

inline constexpr const char* kSinSqlInterno = "No Ha Sido Asignado SQL Interno.";
inline constexpr const char* kPreguntaSobreescribirDatos =
    "Desea Sobreescribir el Archivo de Datos Existente?";
inline constexpr const char* kErrorCreandoDatos =
    "Error Creando el Archivo de Datos. Verifique que el Directorio Exista y que el Nombre del "
    "Archivo este Correcto.";
inline constexpr const char* kGenerandoRegistros = "Generando Registros...";
inline constexpr const char* kCombinacionConWord = "Combinación con Word";

enum class DataFileResult {
  Written,  // the file holds the dataset's rows
  Kept,     // the user declined to overwrite the existing file
  Stopped,  // the user stopped the writing; nothing changed
};

// The text a value takes in the file: tabs and line breaks inside it become blanks, so that a
// value never splits a line or a column.
std::string DataFileValue(const std::string& text);

// GenerarArchivoPlano: writes `pStArchivo` with the codes (field names) and their labels, from
// the first record of `dataset` on (its controls frozen meanwhile; it is back on its first row
// afterwards). Codes the dataset does not have are left out of header and rows alike. An existing
// file is overwritten only after the question. Throws Error(kSinSqlInterno) without a dataset,
// Error(kErrorCreandoDatos + two CR + the cause) when the file cannot be written.
DataFileResult GenerarArchivoPlano(const std::filesystem::path& pStArchivo,
                                   const std::vector<std::string>& pStlCodigos,
                                   const std::vector<std::string>& pStlTitulos, TDataSet* dataset,
                                   IPrompt& prompt, IProgress& progress,
                                   const std::string& caption);

}  // namespace quorix
