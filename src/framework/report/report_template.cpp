/*
 * Finds bands by exact name across pages and turns paper size codes into millimetres.
 */
#include "framework/report/report_template.h"

namespace quorix {

// The pointer is into the template and dangles once its vectors reallocate.
ReportBand* ReportTemplate::FindBand(const std::string& name) {
  for (ReportPage& page : pages) {
    for (ReportBand& band : page.bands) {
      if (band.name == name) return &band;
    }
  }
  return nullptr;
}

bool PaperSizeDimensions(int paperSize, double& width, double& height) {
  switch (paperSize) {
    case 1:
      width = 215.9;
      height = 279.4;
      return true;  // Letter
    case 5:
      width = 215.9;
      height = 355.6;
      return true;  // Legal
    case 9:
      width = 210;
      height = 297;
      return true;  // A4
    // Other codes, such as 256, leave both outputs untouched.
    default: return false;
  }
}

}  // namespace quorix
