/*
 * Builds report templates in code: a starting page, and a list report with one equal column for
 * each field. StartingTemplate supplies the bands, and GenerarReporte settles the sheet first,
 * then sizes the bands to it and fills them with a label and a value memo for each field.
 * ListReport picks the fields from a dataset and hands them to GenerarReporte. The generated memos
 * refer to QryDatos, QryGnEmpre and report variables by name, so a run has to provide these.
 */
#include "framework/report/generated_template.h"

#include "framework/report/field_chooser.h"
#include "framework/report/memo_text.h"
#include "platform/text.h"

namespace quorix {
namespace {

constexpr double kPageHeaderHeight = 83.15;  // 22 mm
// At the scale of the line above, about 3.78 units to the millimetre, this is 30 mm by 10 mm.
constexpr double kLogoWidth = 113.39, kLogoHeight = 37.8;

// Vertical alignment and stretching are left at the memo's defaults; callers that need others set
// them on the result.
ReportMemo TextMemo(std::string name, double left, double top, double width, double height,
                    std::string text, double size, bool bold, HorizontalAlignment align) {
  ReportMemo m;
  m.name = std::move(name);
  m.left = left;
  m.top = top;
  m.width = width;
  m.height = height;
  m.font = {"Arial", size, bold, false, false};
  m.horizontalAlignment = align;
  m.text = std::move(text);
  return m;
}

// The company logo centred over the company's data, title and page number across `width`.
ReportBand CompanyPageHeader(double width) {
  // Texts stand in the outer thirds and the logo in the middle one, which holds it while the width
  // is at least three logo widths, about 340 units. With a width of 740 the logo starts at 313.3,
  // between the thirds' edges at 246.7 and 493.3. The title runs from 45.36 to 68.04, below the
  // logo and inside the band's 83.15.
  ReportBand band{"PageHeader1", BandKind::PageHeader, kPageHeaderHeight, false, "", width, {}};
  ReportMemo logo;
  logo.name = "PictureLogo";
  logo.kind = ReportMemo::Kind::Picture;
  logo.left = (width - kLogoWidth) / 2;
  logo.width = kLogoWidth;
  logo.height = kLogoHeight;
  logo.horizontalAlignment = HorizontalAlignment::Center;
  logo.verticalAlignment = VerticalAlignment::Center;
  logo.text = "[QryGnEmpre.\"BMP_REPO\"]";
  band.memos.push_back(logo);
  const double third = width / 3;
  band.memos.push_back(TextMemo("MemoEmpresa", 0, 0, third, 18.9, "[QryGnEmpre.\"NOM_EMPR\"]", 10,
                                true, HorizontalAlignment::Left));
  band.memos.push_back(TextMemo("MemoNit", 0, 18.9, third, 15.12, "NIT: [QryGnEmpre.\"NIT_EMPR\"]",
                                8, false, HorizontalAlignment::Left));
  band.memos.push_back(TextMemo("MemoFecha", width - third, 0, third, 15.12, "[Date]", 8, false,
                                HorizontalAlignment::Right));
  band.memos.push_back(TextMemo("MemoPagina", width - third, 15.12, third, 15.12,
                                "Página [Page#] de [TotalPages#]", 8, false,
                                HorizontalAlignment::Right));
  band.memos.push_back(TextMemo("MemoTitulo", 0, kLogoHeight + 7.56, width, 22.68, "[gStTitulo]",
                                12, true, HorizontalAlignment::Center));
  band.memos.back().verticalAlignment = VerticalAlignment::Center;
  return band;
}

}  // namespace

// GenerarReporte relies on this layout: the page header is the first band, and the other two are
// found by their names. Changing the order or the names here means changing it too.
ReportTemplate StartingTemplate() {
  ReportTemplate report;
  ReportPage page;
  page.bands.push_back(CompanyPageHeader(page.PrintableWidth()));
  page.bands.push_back(
      {"Header1", BandKind::Header, kAltoMemoReporte, false, "", page.PrintableWidth(), {}});
  page.bands.push_back({"MasterData1",
                        BandKind::MasterData,
                        kAltoMemoReporte,
                        false,
                        "",
                        page.PrintableWidth(),
                        {}});
  report.pages.push_back(std::move(page));
  return report;
}

std::optional<std::string> ChosenFieldsError(const std::vector<ReportField>& fields) {
  if (fields.empty()) return kSinCamposReporte;
  if (fields.size() > kMaximoCamposReporte) return kDemasiadosCamposReporte;
  return std::nullopt;
}

ReportTemplate GenerarReporte(const std::vector<ReportField>& fields, const ReportPage* paper) {
  // Checked before anything is laid out, which also guarantees that the column width below is not
  // divided by zero.
  if (const auto error = ChosenFieldsError(fields)) throw ReportTemplateError(*error);
  ReportTemplate report = StartingTemplate();
  ReportPage& page = report.pages.front();
  page.orientation =
      fields.size() > kMaximoCamposVertical ? Orientation::Landscape : Orientation::Portrait;
  if (paper) {
    // The sheet's settings are copied one by one because assigning the whole page would also
    // replace the bands of the starting template.
    page.paperSize = paper->paperSize;
    page.paperWidth = paper->paperWidth;
    page.paperHeight = paper->paperHeight;
    page.orientation = paper->orientation;
    page.leftMargin = paper->leftMargin;
    page.topMargin = paper->topMargin;
    page.rightMargin = paper->rightMargin;
    page.bottomMargin = paper->bottomMargin;
  }
  // Measured after orientation, paper and margins are final. The bands still have the width of the
  // starting page, so the page header is built again and the other two are resized.
  const double bandWidth =
      (page.Width() - page.leftMargin - page.rightMargin) * kUnitsPerMillimetre;
  page.bands[0] = CompanyPageHeader(bandWidth);
  // These references point into the page's band list, so no band may be added or removed while
  // they are in use. The names exist because StartingTemplate has just created them.
  ReportBand& header = *report.FindBand("Header1");
  ReportBand& data = *report.FindBand("MasterData1");
  data.dataSource = "QryDatos";
  data.stretch = true;
  header.stretch = true;
  data.width = header.width = bandWidth;
  // A band of 740 units with four fields gives columns of 185, starting at 0, 185, 370 and 555.
  // Label and value use the same left and width, which keeps each heading over its data.
  const double width = bandWidth / static_cast<double>(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const double left = width * static_cast<double>(i);
    ReportMemo label =
        TextMemo("MemoH" + std::to_string(i), left, 0, width, kAltoMemoReporte,
                 LiteralMemoText(fields[i].label), 8, true, HorizontalAlignment::Center);
    label.verticalAlignment = VerticalAlignment::Center;
    label.stretch = StretchMode::MaxHeight;
    header.memos.push_back(std::move(label));
    ReportMemo value = TextMemo("MemoD" + std::to_string(i), left, 0, width, kAltoMemoReporte,
                                "[QryDatos.\"" + UpperCase(fields[i].fieldName) + "\"]", 8, false,
                                HorizontalAlignment::Justify);
    value.verticalAlignment = VerticalAlignment::Center;
    value.stretch = StretchMode::ActualHeight;
    data.memos.push_back(std::move(value));
  }
  return report;
}

ReportTemplate ListReport(const TDataSet& rows, bool auditor, const ReportPage* paper) {
  std::vector<ReportField> fields;
  for (const ChooserEntry& e : OfferedFields(rows, auditor, true)) {
    // Stopping at the limit lets a dataset with more fields print its first 13 instead of being
    // refused. An empty list is passed on, and GenerarReporte throws for it.
    if (fields.size() == kMaximoCamposReporte) break;
    fields.push_back({e.caption, e.code});
  }
  return GenerarReporte(fields, paper);
}

}  // namespace quorix
