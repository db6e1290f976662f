/*
 * Turns a ReportTemplate into JSON text and reads it back, with the bounds enforced on the reading
 * side. TemplateFromJson limits size and nesting, checks format and version, then descends through
 * ReadPage, ReadBand and ReadMemo, each wrapping its JSON object in an ObjectReader that checks
 * types and ranges. A path such as pages[0].bands[2] is passed down so that a refusal names the
 * place. One memo counter runs through all pages. The first fault throws, so a partly read
 * template is not returned.
 */
#include "framework/report/template_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "framework/report/memo_text.h"

namespace quorix {
namespace {

using nlohmann::json;

// Document, pages, page, bands, band, memos, memo and font make eight nested containers, so 16
// leaves room for unknown keys that hold structures of their own.
constexpr int kMaxDepth = 16;
// The page, band and per-band limits alone would admit 50 * 100 * 1000 = 5,000,000 memos, which is
// why kMaxMemos also caps the total of the whole document.
constexpr std::size_t kMaxPages = 50, kMaxBands = 100, kMaxMemosPerBand = 1000, kMaxMemos = 20000;
constexpr std::size_t kMaxNameBytes = 100, kMaxTextBytes = 32768;
constexpr double kMaxUnits = 10000;  // about 2.6 metres
constexpr std::size_t kMaxParameters = 100, kMaxQueries = 20, kMaxSqlBytes = 32768;

// These tables are indexed by the enumerator's integer value, in Choice when reading and in the
// writers below. Their order must follow the enums, and changing a string makes templates already
// stored with the old one unreadable.
const char* kKindNames[] = {"pageHeader", "header", "masterData", "footer", "pageFooter"};
const char* kHorizontalNames[] = {"left", "center", "right", "justify"};
const char* kVerticalNames[] = {"top", "center", "bottom"};
const char* kStretchNames[] = {"none", "actual", "max"};

[[noreturn]] void Refuse(const std::string& where, const std::string& why) {
  throw ReportTemplateError("Plantilla de reporte inválida (" + where + "): " + why + ".");
}

// Reads the members of one JSON object, checking each against its type and range.
class ObjectReader {
 public:
  // Keeps a reference to the object, not a copy, so the parsed document must outlive the reader.
  ObjectReader(const json& object, std::string where) : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) Refuse(where_, "se esperaba un objeto");
  }
  const std::string& Where() const { return where_; }

  // Null means that the key is absent. A key present with a JSON null gives a valid pointer, so
  // the typed readers refuse it instead of falling back to the default.
  const json* Find(const char* key) const {
    const auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  // An absent key leaves out untouched, which is how the defaults of the report structures
  // survive; the other typed readers follow the same rule. Both bounds are inclusive.
  void Number(const char* key, double& out, double low, double high) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_number()) Refuse(where_ + "." + key, "se esperaba un número");
    const double d = v->get<double>();
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (!std::isfinite(d) || d < low || d > high)
      Refuse(where_ + "." + key, "valor fuera de rango");
    out = d;
  }
  void Integer(const char* key, int& out, int low, int high) const {
    const json* v = Find(key);
    if (!v) return;
    // A number written as 8.0 is a floating-point value to the parser and is refused here, even
    // though it is whole.
    if (!v->is_number_integer()) Refuse(where_ + "." + key, "se esperaba un entero");
    const auto i = v->get<long long>();
    // The range is checked on the 64-bit value before narrowing. Cast to int first, 4294967297
    // would typically become 1 and pass as a valid paper size.
    if (i < low || i > high) Refuse(where_ + "." + key, "valor fuera de rango");
    out = static_cast<int>(i);
  }
  void Boolean(const char* key, bool& out) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_boolean()) Refuse(where_ + "." + key, "se esperaba true o false");
    out = v->get<bool>();
  }
  void Text(const char* key, std::string& out, std::size_t maxBytes) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) Refuse(where_ + "." + key, "se esperaba un texto");
    const auto& s = v->get_ref<const std::string&>();
    // The limit counts UTF-8 bytes, not characters, so an accented letter uses up two.
    if (s.size() > maxBytes) Refuse(where_ + "." + key, "texto demasiado largo");
    out = s;
  }
  // The position of the matching name becomes the enum value: "right" is at index 2 of
  // kHorizontalNames, so out gets the enumerator whose value is 2. The comparison is
  // case-sensitive, and a value that is not a string ends in the same refusal as an unknown name.
  template <typename Enum, std::size_t N>
  void Choice(const char* key, Enum& out, const char* const (&names)[N]) const {
    const json* v = Find(key);
    if (!v) return;
    if (v->is_string()) {
      for (std::size_t i = 0; i < N; ++i) {
        if (v->get_ref<const std::string&>() == names[i]) {
          out = static_cast<Enum>(i);
          return;
        }
      }
    }
    Refuse(where_ + "." + key, "valor desconocido");
  }
  const json& Array(const char* key, std::size_t maxItems, bool required) const {
    // Static, so that the reference returned for an absent optional key stays valid and callers
    // can loop over it as over a real list.
    static const json kEmpty = json::array();
    const json* v = Find(key);
    if (!v) {
      if (required) Refuse(where_, std::string("falta \"") + key + "\"");
      return kEmpty;
    }
    if (!v->is_array()) Refuse(where_ + "." + key, "se esperaba una lista");
    if (v->size() > maxItems) Refuse(where_ + "." + key, "demasiados elementos");
    return *v;
  }

 private:
  const json& object_;
  std::string where_;
};

ReportMemo ReadMemo(const json& value, const std::string& where) {
  ReportMemo m;
  const ObjectReader r(value, where);
  r.Text("name", m.name, kMaxNameBytes);
  // The order must match ReportMemo::Kind, since Choice casts the index to it.
  const char* kinds[] = {"text", "picture"};
  r.Choice("kind", m.kind, kinds);
  r.Number("left", m.left, 0, kMaxUnits);
  r.Number("top", m.top, 0, kMaxUnits);
  r.Number("width", m.width, 0, kMaxUnits);
  r.Number("height", m.height, 0, kMaxUnits);
  if (const json* f = r.Find("font")) {
    const ObjectReader fr(*f, where + ".font");
    fr.Text("name", m.font.name, kMaxNameBytes);
    fr.Number("size", m.font.size, 1, 500);
    fr.Boolean("bold", m.font.bold);
    fr.Boolean("italic", m.font.italic);
    fr.Boolean("underline", m.font.underline);
  }
  r.Choice("hAlign", m.horizontalAlignment, kHorizontalNames);
  r.Choice("vAlign", m.verticalAlignment, kVerticalNames);
  if (const json* f = r.Find("frame")) {
    const ObjectReader fr(*f, where + ".frame");
    fr.Boolean("left", m.frame.left);
    fr.Boolean("top", m.frame.top);
    fr.Boolean("right", m.frame.right);
    fr.Boolean("bottom", m.frame.bottom);
    fr.Number("width", m.frame.width, 0, 100);
  }
  r.Choice("stretch", m.stretch, kStretchNames);
  r.Text("text", m.text, kMaxTextBytes);
  // The parsed result is dropped. Parsing here refuses a malformed text when the template is
  // loaded, not later during layout, and the rethrow adds the memo's path to the message.
  try {
    ParseMemoText(m.text);
  } catch (const ReportTemplateError& e) {
    Refuse(where + ".text", e.what());
  }
  return m;
}

ReportBand ReadBand(const json& value, const std::string& where, std::size_t& memoCount) {
  ReportBand b;
  const ObjectReader r(value, where);
  r.Text("name", b.name, kMaxNameBytes);
  r.Choice("kind", b.kind, kKindNames);
  r.Number("height", b.height, 0, kMaxUnits);
  r.Boolean("stretch", b.stretch);
  r.Number("width", b.width, 0, kMaxUnits);
  r.Text("dataSource", b.dataSource, kMaxNameBytes);
  const json& memos = r.Array("memos", kMaxMemosPerBand, false);
  memoCount += memos.size();
  // Tested before the band's memos are read, so the excess ones are never built: with 19,500
  // counted so far, a band of 600 is refused at once.
  if (memoCount > kMaxMemos) Refuse(where, "demasiados memos en la plantilla");
  for (std::size_t i = 0; i < memos.size(); ++i) {
    b.memos.push_back(ReadMemo(memos[i], where + ".memos[" + std::to_string(i) + "]"));
  }
  return b;
}

ReportPage ReadPage(const json& value, const std::string& where, std::size_t& memoCount) {
  ReportPage p;
  const ObjectReader r(value, where);
  r.Text("name", p.name, kMaxNameBytes);
  r.Integer("paperSize", p.paperSize, 1, 256);
  // A missing paperSize keeps its default and goes through the same lookup. For a known code, the
  // paperWidth and paperHeight in the document are ignored, although TemplateToJson writes them
  // for every page. Any code the lookup does not know is refused unless it is 256.
  if (!PaperSizeDimensions(p.paperSize, p.paperWidth, p.paperHeight)) {
    if (p.paperSize != 256) Refuse(where + ".paperSize", "tamaño de papel desconocido");
    // Only a custom sheet takes its size from the document; a known code fixes it.
    if (!r.Find("paperWidth") || !r.Find("paperHeight"))
      Refuse(where, "un papel a la medida necesita ancho y alto");
    r.Number("paperWidth", p.paperWidth, 10, 2000);
    r.Number("paperHeight", p.paperHeight, 10, 2000);
  }
  const char* orientations[] = {"portrait", "landscape"};
  r.Choice("orientation", p.orientation, orientations);
  if (const json* m = r.Find("margins")) {
    const ObjectReader mr(*m, where + ".margins");
    mr.Number("left", p.leftMargin, 0, 500);
    mr.Number("top", p.topMargin, 0, 500);
    mr.Number("right", p.rightMargin, 0, 500);
    mr.Number("bottom", p.bottomMargin, 0, 500);
  }
  // Each margin is bounded by 500 on its own, which can still exceed the sheet. The space left can
  // be judged only here, once sheet, orientation and margins are all set.
  if (p.PrintableWidth() < 1 || p.PrintableHeight() < 1)
    Refuse(where + ".margins", "los márgenes no dejan espacio en la página");
  const json& bands = r.Array("bands", kMaxBands, false);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    p.bands.push_back(ReadBand(bands[i], where + ".bands[" + std::to_string(i) + "]", memoCount));
  }
  return p;
}

// The name starts as that of String, so an absent dataType passes through the same lookup and
// yields String. Blob is refused although it is a real field type.
FieldType ReadDataType(const ObjectReader& r) {
  std::string name = FieldTypeName(FieldType::String);
  r.Text("dataType", name, kMaxNameBytes);
  const FieldType type = FieldTypeFromName(name);
  if (type == FieldType::Unknown || type == FieldType::Blob)
    Refuse(r.Where() + ".dataType", "tipo de dato desconocido");
  return type;
}

// Text leaves the name empty when the key is absent, so a missing name and an empty one meet the
// same refusal.
std::string RequiredName(const ObjectReader& r) {
  std::string name;
  r.Text("name", name, kMaxNameBytes);
  if (name.empty()) Refuse(r.Where(), "falta \"name\"");
  return name;
}

ReportParameter ReadParameter(const json& value, const std::string& where) {
  const ObjectReader r(value, where);
  ReportParameter p;
  p.name = RequiredName(r);
  p.dataType = ReadDataType(r);
  r.Text("expression", p.expression, kMaxTextBytes);
  try {
    ParseMemoText(p.expression);
  } catch (const ReportTemplateError& e) {
    Refuse(where + ".expression", e.what());
  }
  return p;
}

ReportQuery ReadQuery(const json& value, const std::string& where) {
  const ObjectReader r(value, where);
  ReportQuery q;
  q.name = RequiredName(r);
  r.Text("sql", q.sql, kMaxSqlBytes);
  const json& params = r.Array("params", kMaxParameters, false);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const ObjectReader pr(params[i], where + ".params[" + std::to_string(i) + "]");
    ReportQueryParam p;
    p.name = RequiredName(pr);
    p.dataType = ReadDataType(pr);
    // The value stays text whatever the dataType says; no conversion is tried while reading.
    pr.Text("value", p.value, kMaxTextBytes);
    q.params.push_back(std::move(p));
  }
  return q;
}

// Every key is written, even when it holds its default, so a stored memo does not change meaning
// if the defaults do. The library makes an object from a brace list only when each element is a
// pair that starts with a string; otherwise the list becomes an array.
json MemoToJson(const ReportMemo& m) {
  return {{"name", m.name},
          {"kind", m.kind == ReportMemo::Kind::Text ? "text" : "picture"},
          {"left", m.left},
          {"top", m.top},
          {"width", m.width},
          {"height", m.height},
          {"font",
           {{"name", m.font.name},
            {"size", m.font.size},
            {"bold", m.font.bold},
            {"italic", m.font.italic},
            {"underline", m.font.underline}}},
          {"hAlign", kHorizontalNames[static_cast<int>(m.horizontalAlignment)]},
          {"vAlign", kVerticalNames[static_cast<int>(m.verticalAlignment)]},
          {"frame",
           {{"left", m.frame.left},
            {"top", m.frame.top},
            {"right", m.frame.right},
            {"bottom", m.frame.bottom},
            {"width", m.frame.width}}},
          {"stretch", kStretchNames[static_cast<int>(m.stretch)]},
          {"text", m.text}};
}

}  // namespace

// Works from the inside out: the memos of a band are finished and moved into it before the band
// joins its page, which avoids copying the nested arrays.
std::string TemplateToJson(const ReportTemplate& report) {
  json pages = json::array();
  for (const ReportPage& p : report.pages) {
    json bands = json::array();
    for (const ReportBand& b : p.bands) {
      json memos = json::array();
      for (const ReportMemo& m : b.memos) memos.push_back(MemoToJson(m));
      bands.push_back({{"name", b.name},
                       {"kind", kKindNames[static_cast<int>(b.kind)]},
                       {"height", b.height},
                       {"stretch", b.stretch},
                       {"width", b.width},
                       {"dataSource", b.dataSource},
                       {"memos", std::move(memos)}});
    }
    pages.push_back(
        {{"name", p.name},
         {"paperSize", p.paperSize},
         {"paperWidth", p.paperWidth},
         {"paperHeight", p.paperHeight},
         {"orientation", p.orientation == Orientation::Portrait ? "portrait" : "landscape"},
         {"margins",
          {{"left", p.leftMargin},
           {"top", p.topMargin},
           {"right", p.rightMargin},
           {"bottom", p.bottomMargin}}},
         {"bands", std::move(bands)}});
  }
  json document = {{"format", "quorix-report"},
                   {"version", kReportTemplateVersion},
                   {"pages", std::move(pages)}};
  // Parameters and queries are left out when empty. TemplateFromJson takes an absent list as an
  // empty one, so the template reads back the same.
  if (!report.parameters.empty()) {
    json parameters = json::array();
    for (const ReportParameter& p : report.parameters)
      parameters.push_back({{"name", p.name},
                            {"dataType", FieldTypeName(p.dataType)},
                            {"expression", p.expression}});
    document["parameters"] = std::move(parameters);
  }
  if (!report.queries.empty()) {
    json queries = json::array();
    for (const ReportQuery& q : report.queries) {
      json params = json::array();
      for (const ReportQueryParam& p : q.params)
        params.push_back(
            {{"name", p.name}, {"dataType", FieldTypeName(p.dataType)}, {"value", p.value}});
      queries.push_back({{"name", q.name}, {"sql", q.sql}, {"params", std::move(params)}});
    }
    document["queries"] = std::move(queries);
  }
  // Strict handling makes a string with invalid UTF-8 throw the library's own exception instead of
  // storing altered text. Characters outside ASCII are written as they are, not escaped.
  return document.dump(1, ' ', false, json::error_handler_t::strict);
}

ReportTemplate TemplateFromJson(std::string_view document) {
  // Comes before parsing, so an oversized document costs no more than this comparison.
  if (document.size() > kReportTemplateMaxBytes)
    Refuse("documento", "la plantilla es demasiado grande");
  json root;
  try {
    // Refuses deep nesting while parsing, before any structure is built from it.
    root = json::parse(document, [](int depth, json::parse_event_t, json&) {
      // This error is not a json::exception, so it passes the catch below and keeps its own
      // message instead of being reported as invalid JSON.
      if (depth > kMaxDepth)
        throw ReportTemplateError(
            "Plantilla de reporte inválida (documento): anidamiento excesivo.");
      return true;
    });
  } catch (const json::exception& e) {
    Refuse("documento", std::string("no es un documento JSON válido: ") + e.what());
  }
  const ObjectReader r(root, "documento");
  const json* format = r.Find("format");
  // Checked before the version, so that some other JSON document is reported as not being a
  // template at all.
  if (!format || !format->is_string() || format->get_ref<const std::string&>() != "quorix-report") {
    Refuse("documento", "no es una plantilla de reporte");
  }
  int version = 0;
  // Integer accepts an absent key silently, so the presence of the version needs its own test.
  if (!r.Find("version")) Refuse("documento", "falta \"version\"");
  // The upper bound is far above the current version on purpose: a document of version 2 must
  // reach the test below and get the message about a newer version, not the one about range.
  r.Integer("version", version, 1, 1 << 30);
  if (version > kReportTemplateVersion)
    Refuse("documento",
           "la plantilla es de una versión más nueva (" + std::to_string(version) + ")");
  ReportTemplate report;
  const json& pages = r.Array("pages", kMaxPages, true);
  // Array has already refused a missing list; this refuses one that is present but empty.
  if (pages.empty()) Refuse("documento", "la plantilla no tiene páginas");
  std::size_t memoCount = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    report.pages.push_back(ReadPage(pages[i], "pages[" + std::to_string(i) + "]", memoCount));
  }
  const json& parameters = r.Array("parameters", kMaxParameters, false);
  for (std::size_t i = 0; i < parameters.size(); ++i)
    report.parameters.push_back(
        ReadParameter(parameters[i], "parameters[" + std::to_string(i) + "]"));
  const json& queries = r.Array("queries", kMaxQueries, false);
  for (std::size_t i = 0; i < queries.size(); ++i)
    report.queries.push_back(ReadQuery(queries[i], "queries[" + std::to_string(i) + "]"));
  return report;
}

}  // namespace quorix
