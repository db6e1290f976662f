#pragma once
// Writes a laid-out report to a PDF file, one sheet at a time.

#include <functional>
#include <string>

namespace quorix {

class ReportLayout;

// Writes every sheet of the layout to `path`, each on its own paper size and orientation.
// `progress`, when given, hears the number of sheets written after each one. Throws Error when
// the file cannot be written, and ReportTemplateError from the layout.
void WriteReportPdf(const ReportLayout& layout, const std::string& path,
                    const std::function<void(int written, int total)>& progress = {});

}  // namespace quorix
