#pragma once
// The saved mail-merge definitions of a program, rows of GN_CWORD read, appended, changed and
// deleted through the application server (dataset "CdsCWord", provider "DtsPCWord").

#include <string>
#include <vector>

#include "data/s_client_dataset.h"

namespace quorix {

class SDCOMConnection;

inline constexpr const char* kSelectCombinaciones =
    "SELECT * FROM GN_CWORD WHERE FOR_CWOR = :FORCWOR";
inline constexpr const char* kMaximoCombinacion =
    " SELECT MAX(RMT_CWOR) AS MAXIMO  FROM GN_CWORD  WHERE FOR_CWOR = :FORCWOR ";
inline constexpr const char* kNombreCombinacion = "Combinación Word ";
// The widths of the stored texts.
inline constexpr std::size_t kNombreCombinacionMax = 50;
inline constexpr std::size_t kRutaCombinacionMax = 150;
inline constexpr std::size_t kCamposCombinacionMax = 255;

struct SavedWordMerge {
  int number = 0;
  std::string name;
  std::string plantilla;            // RUT_PLAN, the template's full path
  std::string datos;                // RUT_DATA, the data file's full path
  std::vector<std::string> campos;  // CAM_GENE split at the commas
  friend bool operator==(const SavedWordMerge&, const SavedWordMerge&) = default;
};

// Throws Error with a clear message when a value does not fit its column (the name 50, the
// paths 150, the field list 255 characters): nothing is cut.
void CheckMergeWidths(const std::string& name, const std::string& plantilla,
                      const std::string& datos, const std::string& campos);

class WordMergeStore {
 public:
  explicit WordMergeStore(SDCOMConnection& connection);

  // The program's definitions in the order the server gives them, texts trimmed.
  std::vector<SavedWordMerge> Read(const std::string& program);
  // MaximoForma: the number a new definition is saved under, the highest + 1, 1 for the first.
  int MaximoForma(const std::string& program);
  // Appends a definition ("A", user, server time, program, MaximoForma, the trimmed texts) and
  // returns its number. Throws Error from the server or for a value too wide.
  int Guardar(const std::string& program, const std::string& user, const std::string& name,
              const std::string& plantilla, const std::string& datos,
              const std::vector<std::string>& campos);
  // Changes the name and the two paths of definition `number`. False when there is none.
  bool Actualizar(const std::string& program, int number, const std::string& name,
                  const std::string& datos, const std::string& plantilla);
  // Deletes the definitions of these numbers in one request; returns how many.
  int Eliminar(const std::string& program, const std::vector<int>& numbers);

 private:
  SDCOMConnection& connection_;
  SClientDataSet rows_{"CdsCWord"};
};

}  // namespace quorix
