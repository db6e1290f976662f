#pragma once
// The template of a dynamic report: pages of bands holding memos. Page sizes and margins are in
// millimetres; band heights and memo boxes in report units (kUnitsPerMillimetre to the millimetre).
// Stored as a JSON document (template_json.h).

#include <string>
#include <vector>

#include "data/field_type.h"
#include "platform/error.h"

namespace quorix {

// Report units per millimetre.
inline constexpr double kUnitsPerMillimetre = 3.77953;

// A template that cannot be read or laid out; the message says why.
class ReportTemplateError : public Error {
 public:
  using Error::Error;
};

struct ReportFont {
  std::string name = "Arial";
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const ReportFont&) const = default;
};

enum class HorizontalAlignment { Left, Center, Right, Justify };
enum class VerticalAlignment { Top, Center, Bottom };

// Lines drawn around a memo.
struct ReportFrame {
  bool left = false, top = false, right = false, bottom = false;
  double width = 1;  // report units
  bool operator==(const ReportFrame&) const = default;
};

// How a memo grows: not at all, to fit its own text, or to the height of its band once the
// band has grown to its tallest memo.
enum class StretchMode { None, ActualHeight, MaxHeight };

// A box on a band. A text memo shows its text, literals mixed with bracketed expressions
// (memo_text.h); a picture memo shows the image held by the field its text names.
struct ReportMemo {
  enum class Kind { Text, Picture };
  std::string name;
  Kind kind = Kind::Text;
  double left = 0, top = 0, width = 0, height = 0;
  ReportFont font;
  HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;
  ReportFrame frame;
  StretchMode stretch = StretchMode::None;
  std::string text;
  bool operator==(const ReportMemo&) const = default;
};

enum class BandKind { PageHeader, Header, MasterData, Footer, PageFooter };

struct ReportBand {
  std::string name;
  BandKind kind = BandKind::MasterData;
  double height = 0;  // report units
  // Grows to its tallest stretched memo; the band's other stretching memos grow with it.
  bool stretch = false;
  std::string dataSource;  // master data only: the source whose rows it repeats over
  double width = 0;        // report units; 0 is the page's printable width
  std::vector<ReportMemo> memos;
  bool operator==(const ReportBand&) const = default;
};

enum class Orientation { Portrait, Landscape };

struct ReportPage {
  std::string name = "Page1";
  int paperSize = 1;  // 1 Letter, 5 Legal, 9 A4, 256 custom (paperWidth × paperHeight)
  double paperWidth = 215.9, paperHeight = 279.4;  // portrait, millimetres
  Orientation orientation = Orientation::Portrait;
  double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
  std::vector<ReportBand> bands;

  // Width and height of the sheet as laid out, orientation applied (millimetres).
  double Width() const { return orientation == Orientation::Portrait ? paperWidth : paperHeight; }
  double Height() const { return orientation == Orientation::Portrait ? paperHeight : paperWidth; }
  // The printable width in report units: the page width less the side margins.
  double PrintableWidth() const {
    return (Width() - leftMargin - rightMargin) * kUnitsPerMillimetre;
  }
  double PrintableHeight() const {
    return (Height() - topMargin - bottomMargin) * kUnitsPerMillimetre;
  }
  bool operator==(const ReportPage&) const = default;
};

// A parameter of the report: the query parameters of its name take its data type and, while
// the report runs, the value of its expression (a memo text of variables, [Date] and literals).
struct ReportParameter {
  std::string name;
  FieldType dataType = FieldType::String;
  std::string expression;
  bool operator==(const ReportParameter&) const = default;
};

// A parameter of a report query: its name, data type and own value (text).
struct ReportQueryParam {
  std::string name;
  FieldType dataType = FieldType::String;
  std::string value;
  bool operator==(const ReportQueryParam&) const = default;
};

// A report query object: a statement read through the application server when the report runs,
// a data source of the report under its name.
struct ReportQuery {
  std::string name;
  std::string sql;
  std::vector<ReportQueryParam> params;
  bool operator==(const ReportQuery&) const = default;
};

struct ReportTemplate {
  std::vector<ReportPage> pages;
  std::vector<ReportParameter> parameters;
  std::vector<ReportQuery> queries;
  bool operator==(const ReportTemplate&) const = default;

  // The first band with this name, or null.
  ReportBand* FindBand(const std::string& name);
};

// Sets the sheet of a known paper size code (1, 5, 9) in portrait millimetres; false for others.
bool PaperSizeDimensions(int paperSize, double& width, double& height);

// The known paper sizes by the names a page setup offers them under.
struct PaperSizeName {
  int code;
  const char* name;
};
inline constexpr PaperSizeName kPaperSizeNames[] = {{1, "Carta"}, {5, "Oficio"}, {9, "A4"}};

}  // namespace quorix
