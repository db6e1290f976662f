#pragma once
// Paints a laid-out report sheet with QPainter; one painter unit is one report unit.

class QPainter;

namespace quorix {

struct LaidOutPage;

// Paints the sheet's memos: frames, texts wrapped and aligned inside their padding, pictures
// scaled into their boxes keeping their proportions. A picture that is no image is left out.
void PaintReportPage(QPainter& painter, const LaidOutPage& page);

}  // namespace quorix
