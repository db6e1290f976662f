#pragma once
// The report on paper: printing, and the print preview a user pages, zooms, prints or
// exports from.

#include <memory>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace quorix {

class ReportLayout;

// Paints every sheet on the printer, one printer page per sheet with its paper and orientation.
// Throws Error when the printer cannot be started.
void PrintReport(const ReportLayout& layout, QPrinter& printer);

// A print preview of the report (the layout must outlive it); exec() shows it.
std::unique_ptr<QPrintPreviewDialog> MakeReportPreview(const ReportLayout& layout,
                                                       QWidget* parent = nullptr);

}  // namespace quorix
