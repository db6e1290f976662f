#pragma once
// The saved dynamic reports of a program, rows of GN_DREPO read and appended through the
// application server.

#include <optional>
#include <string>
#include <vector>

#include "data/s_client_dataset.h"

namespace quorix {

class SDCOMConnection;

inline constexpr const char* kRutaPlantillaDinamica = "PLANTILLA DINAMICA FASTREPORTS";
inline constexpr const char* kNombreReporteDinamico = "Reporte Dinámico ";
// The read statement of the program's reports (parameter FORDREP, the program name).
inline constexpr const char* kSelectReportesDinamicos =
    "SELECT ACT_USUA, ACT_HORA, ACT_ESTA,\nFOR_DREP, RMT_DREP, NOM_DREP,\nRUT_DREP, REP_PLAN\nFROM GN_DREPO\n"
    "WHERE UPPER (FOR_DREP) = UPPER (:FORDREP)";
inline constexpr const char* kMaximoReporteDinamico =
    "SELECT MAX(RMT_DREP) AS MAXIMO FROM GN_DREPO WHERE UPPER(FOR_DREP) = UPPER(:FORDREP) ";

// Every program's saved reports, for the report manager: program, number and name.
inline constexpr const char* kSelectTodosReportesDinamicos =
    "SELECT FOR_DREP, RMT_DREP, NOM_DREP FROM GN_DREPO ORDER BY FOR_DREP, RMT_DREP";

struct ProgramReport {
  std::string program;
  int number = 0;
  std::string name;
};

struct SavedDynamicReport {
  int number = 0;
  std::string name;
  std::optional<std::string> plantilla;  // the stored template document; null when none
};

// The template document held by a REP_PLAN value; nothing for Null.
std::optional<std::string> PlantillaOf(const Variant& repPlan);

// The number proposed for a new saved report or Word merge of a program, given the numbers the
// saved ones use: the smallest number from their count + 1 that none uses.
int ProposedToolNumber(const std::vector<int>& numbers);
// "Reporte Dinámico " + ProposedToolNumber.
std::string ProposedReportName(const std::vector<int>& numbers);

// The caption of a saved report's item in the "&Reportes" submenu: "&" + number + " " + name.
std::string ReportMenuCaption(int number, const std::string& name);
// The number of a report item's caption: the text before the first blank without the
// ampersand; nothing when that is no number.
std::optional<int> ReportNumberOfCaption(const std::string& caption);

class DynamicReportStore {
 public:
  explicit DynamicReportStore(SDCOMConnection& connection);

  // The program's reports in the order the server gives them. Throws Error from the server.
  std::vector<SavedDynamicReport> Read(const std::string& program);
  // The saved reports of every program, by program and number (templates not read). Throws
  // Error from the server.
  std::vector<ProgramReport> ReadEveryProgram();
  // The number a new report of the program is saved under: the highest + 1, 1 for the first.
  int MaximoForma(const std::string& program);
  // Appends the report (user, server time, "A", program, MaximoForma, name, the template path
  // text and the template document) and returns its number. Throws Error("Error al guardar el
  // Reporte Dinámico: " + the cause).
  int GuardarReporte(const std::string& program, const std::string& user, const std::string& name,
                     const std::string& plantilla);
  // Deletes the program's reports of these numbers in one request; returns how many were
  // deleted. Throws Error from the server, deleting none then.
  int EliminarReportes(const std::string& program, const std::vector<int>& numbers);

 private:
  SDCOMConnection& connection_;
  SClientDataSet reports_{"QrDRepo"};
};

}  // namespace quorix
