#pragma once
// The report window's starting template and the list report "&Generar" lays out from the fields
// a user chose.

#include <optional>
#include <string>
#include <vector>

#include "framework/report/report_template.h"

namespace quorix {

class TDataSet;

inline constexpr int kMaximoCamposReporte = 13;
inline constexpr int kMaximoCamposVertical = 9;  // more fields turn the page to landscape
inline constexpr double kAltoMemoReporte = 15.12;
inline constexpr const char* kSinCamposReporte = "No Ha Seleccionado ningún Campo.";
inline constexpr const char* kDemasiadosCamposReporte =
    "Para un correcto diseño automático del reporte, solo se permite seleccionar un máximo de 13 campos. "
    "Durante el diseño del mismo podrá modificar la presentación y cantidad de campos.";

// A field chosen for the report: its display label and its field name.
struct ReportField {
  std::string label;
  std::string fieldName;
};

// One portrait Letter page, margins 10 mm: a page header with the company logo ("BMP_REPO",
// centred) and the company's name and tax number, the report title and the page number; an empty
// header band "Header1" and an empty master data band "MasterData1".
ReportTemplate StartingTemplate();

// The message that refuses the chosen fields (none, or more than 13), or nothing.
std::optional<std::string> ChosenFieldsError(const std::vector<ReportField>& fields);

// The list report of the chosen fields: the starting template with "MasterData1" reading
// "QryDatos" and stretching, landscape above 9 fields, and for each field a header memo (its
// label, Arial 8 bold, centred both ways, stretching to the tallest) and a data memo (the
// upper-cased field of "QryDatos", Arial 8, justified, vertically centred, stretching), both
// 15.12 units high and one n-th of the band width wide; the band width is the page width less
// the side margins. Throws ReportTemplateError with ChosenFieldsError's message.
// `paper`, when given, is the sheet the user set up (paper, orientation and margins): it replaces
// the starting template's and the automatic orientation.
ReportTemplate GenerarReporte(const std::vector<ReportField>& fields,
                              const ReportPage* paper = nullptr);

// The list report a maintenance window prints of its current rows: GenerarReporte over the
// fields the report window would offer from them (the visible ones), the first 13 of them.
// Throws ReportTemplateError(kSinCamposReporte) when there is none.
ReportTemplate ListReport(const TDataSet& rows, bool auditor, const ReportPage* paper = nullptr);

}  // namespace quorix
