#pragma once
// The report designer's model of a template being edited: selection, hit tests on the design
// sheet, the edits a user makes to memos and bands, and undo and redo of each edit.
//
// The design sheet shows one template page: its bands stacked from the top, each under a caption
// strip of kBandCaptionHeight units, memos at their positions inside their band.

#include <optional>
#include <vector>

#include "framework/report/report_template.h"

namespace quorix {

inline constexpr double kBandCaptionHeight = 16;
inline constexpr double kResizeHandle = 6;  // the corner square that resizes a memo
inline constexpr double kBandEdgeGrip = 3;  // how near a band's bottom edge a drag resizes it
inline constexpr std::size_t kDesignerUndoDepth = 100;

struct MemoRef {
  int band = 0;
  int memo = 0;
  bool operator==(const MemoRef&) const = default;
};

class ReportDesigner {
 public:
  // Edits the first page of `report` (a report with no page gets an empty Letter page).
  explicit ReportDesigner(ReportTemplate report);

  const ReportTemplate& Report() const { return report_; }
  const ReportPage& Page() const { return report_.pages.front(); }
  bool Modified() const { return modified_; }

  // ---- the design sheet
  // The top of a band's area (below its caption) and the height of the whole sheet.
  double BandTop(int band) const;
  double SheetHeight() const;
  double SheetWidth() const { return Page().PrintableWidth(); }
  // The memo under a point of the sheet (the topmost when they overlap), the band under it,
  // and whether the point is on the memo's resize corner.
  std::optional<MemoRef> MemoAt(double x, double y) const;
  std::optional<int> BandAt(double y) const;
  bool OnResizeHandle(MemoRef memo, double x, double y) const;
  // The band whose bottom edge is within kBandEdgeGrip of `y` (dragging it sets its height).
  std::optional<int> BandEdgeAt(double y) const;
  const ReportMemo& Memo(MemoRef ref) const;

  // ---- selection
  const std::optional<MemoRef>& Selection() const { return selection_; }
  std::optional<int> SelectedBand() const { return selectedBand_; }
  void Select(std::optional<MemoRef> memo);
  void SelectBand(std::optional<int> band);

  // ---- edits; each is one undo step. Out-of-range references are programmer errors.
  // Moves the memo by the offsets, kept inside its band's top-left corner.
  void MoveMemo(MemoRef memo, double dx, double dy);
  // Sets the memo's size, at least one unit each way.
  void ResizeMemo(MemoRef memo, double width, double height);
  // Sets the memo's text. Throws ReportTemplateError, leaving the memo as it was, for a text
  // whose expressions do not parse.
  void SetMemoText(MemoRef memo, const std::string& text);
  void SetMemoFont(MemoRef memo, const ReportFont& font);
  void SetMemoAlignment(MemoRef memo, HorizontalAlignment horizontal, VerticalAlignment vertical);
  // Sets the memo's frame lines; a width below 0.1 units is 0.1.
  void SetMemoFrame(MemoRef memo, ReportFrame frame);
  // Adds a text memo of 100 × 15.12 units at the point of the band and selects it.
  MemoRef AddMemo(int band, double left, double top);
  void DeleteMemo(MemoRef memo);
  // Adds a band of the kind at the end of the page and selects it; returns its index.
  int AddBand(BandKind kind);
  void DeleteBand(int band);
  // Sets the band's height, at least one unit.
  void SetBandHeight(int band, double height);

  // The report's query objects and parameters, each list replaced as a whole (one undo step).
  // A query's parameters follow the ":name" markers of its statement, keeping the type and value
  // of those it had. Throws ReportTemplateError, changing nothing, for a blank or repeated name,
  // a query named like the window's sources ("QryDatos", "QryGnEmpre") or a parameter expression
  // that does not parse.
  void SetQueries(std::vector<ReportQuery> queries);
  void SetParameters(std::vector<ReportParameter> parameters);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();

 private:
  ReportPage& EditPage() { return report_.pages.front(); }
  ReportMemo& EditMemo(MemoRef ref);
  void Remember();
  // Puts the current template onto `to` and takes the last one of `from`.
  void Step(std::vector<ReportTemplate>& from, std::vector<ReportTemplate>& to);
  std::string FreshName(const std::string& prefix) const;

  ReportTemplate report_;
  std::vector<ReportTemplate> undo_, redo_;
  std::optional<MemoRef> selection_;
  std::optional<int> selectedBand_;
  bool modified_ = false;
};

}  // namespace quorix
