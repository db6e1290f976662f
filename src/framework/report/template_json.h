#pragma once
// The stored form of a report template: a versioned JSON document.
//
// {
//   "format": "quorix-report", "version": 1,
//   "pages": [{
//     "name": "Page1", "paperSize": 1, "paperWidth": 215.9, "paperHeight": 279.4,   (millimetres)
//     "orientation": "portrait" | "landscape",
//     "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10},               (millimetres)
//     "bands": [{
//       "name": "MasterData1",
//       "kind": "pageHeader" | "header" | "masterData" | "footer" | "pageFooter",
//       "height": 18.9, "stretch": true, "width": 740.8, "dataSource": "QryDatos",  (report units)
//       "memos": [{
//         "name": "Memo1", "kind": "text" | "picture",
//         "left": 0, "top": 0, "width": 100, "height": 15.12,                      (report units)
//         "font": {"name": "Arial", "size": 8, "bold": false, "italic": false, "underline": false},
//         "hAlign": "left" | "center" | "right" | "justify", "vAlign": "top" | "center" | "bottom",
//         "frame": {"left": false, "top": false, "right": false, "bottom": false, "width": 1},
//         "stretch": "none" | "actual" | "max",
//         "text": "[QryDatos.\"NOM_EMPL\"]"
//       }]
//     }]
//   }],
//   "parameters": [{"name": "PCODIGO", "dataType": "Integer", "expression": "[gSmCodEmpr]"}],
//   "queries": [{
//     "name": "QryCargos", "sql": "SELECT ... WHERE COD_EMPR = :PCODIGO",
//     "params": [{"name": "PCODIGO", "dataType": "Integer", "value": "1"}]
//   }]
// }
// Data types are the field type names ("String", "Integer", "Float", "Date", "DateTime", ...).
// Every key but "format", "version" and "pages" may be left out and takes the default of
// report_template.h; unknown keys are ignored. Sizes, counts and nesting are bounded, since a
// stored template is user data.

#include <string>
#include <string_view>

#include "framework/report/report_template.h"

namespace quorix {

inline constexpr int kReportTemplateVersion = 1;
inline constexpr std::size_t kReportTemplateMaxBytes = 8u << 20;

// The template as its stored JSON document.
std::string TemplateToJson(const ReportTemplate& report);

// Reads a stored template. Throws ReportTemplateError, with a message naming the fault, for a
// document that is not JSON, not a report template, of a newer version, too large or too deeply
// nested, or holding values out of their ranges or memo texts that do not parse.
ReportTemplate TemplateFromJson(std::string_view document);

}  // namespace quorix
