/*
 * Edits one template held by value and undoes edits by swapping whole copies of it. An edit checks
 * its input and compares it with the current value first, then calls Remember, then writes through
 * EditPage or EditMemo, so a refused or unchanged value leaves no undo step. Hit tests add up band
 * heights on each call, so no stored position can go stale. The selection is kept as indexes
 * outside the copies and is cleared when undo, redo or a deletion may have shifted them.
 */
#include "framework/report/report_designer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "data/params.h"
#include "framework/report/memo_text.h"
#include "platform/text.h"

namespace quorix {

namespace {
constexpr double kNewMemoWidth = 100, kNewMemoHeight = 15.12, kNewBandHeight = 18.9;
// AddBand indexes this with the numeric value of BandKind, so the order must match the enum:
// MasterData is 2 and gives "MasterData1".
const char* const kBandPrefixes[] = {"PageHeader", "Header", "MasterData", "Footer", "PageFooter"};
}  // namespace

ReportDesigner::ReportDesigner(ReportTemplate report) : report_(std::move(report)) {
  // Page and EditPage call front(), which is undefined on an empty vector, so one page must exist
  // from here on.
  if (report_.pages.empty()) report_.pages.emplace_back();
}

// Sums caption and height of the bands above, then adds the band's own caption. With two bands of
// 18.9 units, BandTop(1) is 16 + 18.9 + 16 = 50.9.
double ReportDesigner::BandTop(int band) const {
  double y = 0;
  for (int i = 0; i < band; ++i)
    y += kBandCaptionHeight + Page().bands[static_cast<std::size_t>(i)].height;
  return y + kBandCaptionHeight;
}

double ReportDesigner::SheetHeight() const {
  const int bands = static_cast<int>(Page().bands.size());
  return bands == 0 ? kBandCaptionHeight : BandTop(bands - 1) + Page().bands.back().height;
}

std::optional<int> ReportDesigner::BandAt(double y) const {
  for (int i = 0; i < static_cast<int>(Page().bands.size()); ++i) {
    const double top = BandTop(i);
    // A caption belongs to the band below it and the range is half open, so neighbours do not
    // overlap: a first band of 18.9 units takes y from 0 up to 34.9, and 34.9 itself is the second
    // band's.
    if (y >= top - kBandCaptionHeight && y < top + Page().bands[static_cast<std::size_t>(i)].height)
      return i;
  }
  return std::nullopt;
}

std::optional<int> ReportDesigner::BandEdgeAt(double y) const {
  for (int i = 0; i < static_cast<int>(Page().bands.size()); ++i) {
    const double bottom = BandTop(i) + Page().bands[static_cast<std::size_t>(i)].height;
    // The grip reaches to both sides, so a point in the next band's caption can still hit this
    // edge: for a bottom at 34.9, y from 31.9 to 37.9.
    if (std::abs(y - bottom) <= kBandEdgeGrip) return i;
  }
  return std::nullopt;
}

std::optional<MemoRef> ReportDesigner::MemoAt(double x, double y) const {
  // Only the band under the point is searched, so the part of a memo that hangs below its band is
  // not found there.
  const auto band = BandAt(y);
  if (!band) return std::nullopt;
  const ReportBand& b = Page().bands[static_cast<std::size_t>(*band)];
  const double top = BandTop(*band);
  // Searched from the back, so among overlapping memos the last in the list wins.
  for (int i = static_cast<int>(b.memos.size()) - 1; i >= 0; --i) {
    const ReportMemo& m = b.memos[static_cast<std::size_t>(i)];
    if (x >= m.left && x < m.left + m.width && y >= top + m.top && y < top + m.top + m.height)
      return MemoRef{*band, i};
  }
  return std::nullopt;
}

bool ReportDesigner::OnResizeHandle(MemoRef ref, double x, double y) const {
  const ReportMemo& m = Memo(ref);
  const double right = m.left + m.width, bottom = BandTop(ref.band) + m.top + m.height;
  // The right and bottom edges count here but not in MemoAt, so a point exactly on them is on the
  // handle while MemoAt misses the memo.
  return x >= right - kResizeHandle && x <= right && y >= bottom - kResizeHandle && y <= bottom;
}

// at() throws for a bad index, and a negative one becomes huge in the cast and throws too. Edits
// call this before Remember, so a bad reference leaves the history alone.
const ReportMemo& ReportDesigner::Memo(MemoRef ref) const {
  return Page()
      .bands.at(static_cast<std::size_t>(ref.band))
      .memos.at(static_cast<std::size_t>(ref.memo));
}

ReportMemo& ReportDesigner::EditMemo(MemoRef ref) {
  return EditPage()
      .bands.at(static_cast<std::size_t>(ref.band))
      .memos.at(static_cast<std::size_t>(ref.memo));
}

void ReportDesigner::Select(std::optional<MemoRef> memo) {
  selection_ = memo;
  selectedBand_ = memo ? std::optional<int>(memo->band) : std::nullopt;
}

void ReportDesigner::SelectBand(std::optional<int> band) {
  selection_.reset();
  selectedBand_ = band;
}

void ReportDesigner::Remember() {
  // Must run before the change, since it stores the template as it stands. The 101st step drops
  // the oldest, and a new edit discards what could be redone.
  undo_.push_back(report_);
  if (undo_.size() > kDesignerUndoDepth) undo_.erase(undo_.begin());
  redo_.clear();
  modified_ = true;
}

void ReportDesigner::MoveMemo(MemoRef ref, double dx, double dy) {
  const ReportMemo& m = Memo(ref);
  // Clamped at the top-left only: left 5 moved by -8 becomes 0. A memo already in the corner and
  // dragged further out adds no undo step.
  const double left = std::max(0.0, m.left + dx), top = std::max(0.0, m.top + dy);
  if (left == m.left && top == m.top) return;
  Remember();
  EditMemo(ref).left = left;
  EditMemo(ref).top = top;
}

void ReportDesigner::ResizeMemo(MemoRef ref, double width, double height) {
  width = std::max(1.0, width);
  height = std::max(1.0, height);
  const ReportMemo& m = Memo(ref);
  if (width == m.width && height == m.height) return;
  Remember();
  EditMemo(ref).width = width;
  EditMemo(ref).height = height;
}

void ReportDesigner::SetMemoText(MemoRef ref, const std::string& text) {
  if (Memo(ref).text == text) return;
  // Called only for its exception; it must come before Remember so a bad text changes nothing.
  ParseMemoText(text);
  Remember();
  EditMemo(ref).text = text;
}

void ReportDesigner::SetMemoFont(MemoRef ref, const ReportFont& font) {
  if (Memo(ref).font == font) return;
  Remember();
  EditMemo(ref).font = font;
}

void ReportDesigner::SetMemoAlignment(MemoRef ref, HorizontalAlignment horizontal,
                                      VerticalAlignment vertical) {
  const ReportMemo& m = Memo(ref);
  if (m.horizontalAlignment == horizontal && m.verticalAlignment == vertical) return;
  Remember();
  EditMemo(ref).horizontalAlignment = horizontal;
  EditMemo(ref).verticalAlignment = vertical;
}

void ReportDesigner::SetMemoFrame(MemoRef ref, ReportFrame frame) {
  // Clamped before comparing, so asking for 0.05 on a frame that has 0.1 is no change.
  frame.width = std::max(0.1, frame.width);
  if (Memo(ref).frame == frame) return;
  Remember();
  EditMemo(ref).frame = frame;
}

// Bands and memos of the page share one set of names, and the lowest free number is reused: with
// Memo1 and Memo3 present the result is Memo2.
std::string ReportDesigner::FreshName(const std::string& prefix) const {
  for (int n = 1;; ++n) {
    const std::string name = prefix + std::to_string(n);
    bool used = false;
    for (const ReportBand& b : Page().bands) {
      used = used || b.name == name;
      for (const ReportMemo& m : b.memos) used = used || m.name == name;
    }
    if (!used) return name;
  }
}

MemoRef ReportDesigner::AddMemo(int band, double left, double top) {
  assert(band >= 0 && band < static_cast<int>(Page().bands.size()));
  Remember();
  ReportMemo m;
  m.name = FreshName("Memo");
  m.left = std::max(0.0, left);
  m.top = std::max(0.0, top);
  m.width = kNewMemoWidth;
  m.height = kNewMemoHeight;
  m.font.size = 8;
  auto& memos = EditPage().bands[static_cast<std::size_t>(band)].memos;
  memos.push_back(std::move(m));
  const MemoRef ref{band, static_cast<int>(memos.size()) - 1};
  Select(ref);
  return ref;
}

void ReportDesigner::DeleteMemo(MemoRef ref) {
  Memo(ref);  // checks the reference
  Remember();
  auto& memos = EditPage().bands[static_cast<std::size_t>(ref.band)].memos;
  // Later memos of the band move down one index, so a MemoRef kept to one of them now names its
  // neighbour.
  memos.erase(memos.begin() + ref.memo);
  Select(std::nullopt);
}

int ReportDesigner::AddBand(BandKind kind) {
  Remember();
  ReportBand band;
  band.kind = kind;
  band.name = FreshName(kBandPrefixes[static_cast<int>(kind)]);
  band.height = kNewBandHeight;
  EditPage().bands.push_back(std::move(band));
  const int index = static_cast<int>(Page().bands.size()) - 1;
  SelectBand(index);
  return index;
}

void ReportDesigner::DeleteBand(int band) {
  assert(band >= 0 && band < static_cast<int>(Page().bands.size()));
  Remember();
  EditPage().bands.erase(EditPage().bands.begin() + band);
  SelectBand(std::nullopt);
}

void ReportDesigner::SetBandHeight(int band, double height) {
  height = std::max(1.0, height);
  if (Page().bands.at(static_cast<std::size_t>(band)).height == height) return;
  Remember();
  EditPage().bands[static_cast<std::size_t>(band)].height = height;
}

namespace {
// Refuses a blank name or one already in `seen` (compared without regard to case).
void CheckName(const std::string& name, const char* what, std::vector<std::string>& seen) {
  // The key serves only the comparison, " total " clashing with "TOTAL"; the name is stored as
  // given.
  const std::string key = UpperCase(Trim(name));
  if (key.empty()) throw ReportTemplateError(std::string("Falta el nombre de ") + what + ".");
  for (const std::string& s : seen)
    if (s == key)
      throw ReportTemplateError(std::string("Nombre repetido de ") + what + ": " + name);
  seen.push_back(key);
}
}  // namespace

void ReportDesigner::SetQueries(std::vector<ReportQuery> queries) {
  // In upper case because CheckName compares upper-case keys.
  std::vector<std::string> seen = {"QRYDATOS", "QRYGNEMPRE"};
  for (ReportQuery& q : queries) {
    CheckName(q.name, "consulta", seen);
    std::vector<ReportQueryParam> params;
    // Rebuilds the parameters from the markers: a new marker starts as an empty String, a known
    // one keeps its type and value but takes the marker's spelling, and one without a marker is
    // dropped.
    for (const std::string& marker : TParams::ParseSQL(q.sql)) {
      ReportQueryParam p{marker, FieldType::String, ""};
      for (const ReportQueryParam& old : q.params)
        if (UpperCase(old.name) == UpperCase(marker)) p = {marker, old.dataType, old.value};
      params.push_back(std::move(p));
    }
    q.params = std::move(params);
  }
  // Compared after the rebuild, so lists differing only in dropped parameters are equal.
  if (queries == report_.queries) return;
  Remember();
  report_.queries = std::move(queries);
}

void ReportDesigner::SetParameters(std::vector<ReportParameter> parameters) {
  std::vector<std::string> seen;
  for (const ReportParameter& p : parameters) {
    CheckName(p.name, "parámetro", seen);
    ParseMemoText(p.expression);
  }
  if (parameters == report_.parameters) return;
  Remember();
  report_.parameters = std::move(parameters);
}

void ReportDesigner::Step(std::vector<ReportTemplate>& from, std::vector<ReportTemplate>& to) {
  if (from.empty()) return;
  // report_ is moved out here and must be refilled at once. Each step moves one copy across, so
  // both stacks together stay within the undo depth.
  to.push_back(std::move(report_));
  report_ = std::move(from.back());
  from.pop_back();
  Select(std::nullopt);
  modified_ = true;
}

void ReportDesigner::Undo() { Step(undo_, redo_); }
void ReportDesigner::Redo() { Step(redo_, undo_); }

}  // namespace quorix
