#pragma once
// The Qt page layout of a report sheet: its paper and orientation, no margins (the sheet's
// memos already sit inside the report's own margins).

#include <QPageLayout>

#include "framework/report/report_template.h"

namespace quorix {

// Report units are device pixels at this resolution.
inline constexpr int kReportDpi = 96;

QPageLayout ReportPageLayout(const ReportPage& page);

}  // namespace quorix
