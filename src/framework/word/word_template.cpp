/*
 * Builds a minimal DOCX, a zip of XML parts made in memory with pugixml, and links it to a data
 * file when one is given. Part functions return their XML as strings, and ZipWriter holds these
 * until libzip reads them at close. CrearPlantillaWord sets the order: the zip is written to the
 * temporary path of an ExportFile, closed, and then committed to its final name. The parts refer
 * to each other only through entry names and relationship ids, so a change to one of these strings
 * must be made in every part that uses it.
 */
#include "framework/word/word_template.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "framework/export/export_file.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorix {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
// Serves both as the r: prefix of the settings and as the stem of the relationship types,
// completed by a suffix such as "/settings".
constexpr const char* kOfficeRels =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Raw format adds no indentation, so no stray white space gets into the parts.
std::string Text(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

pugi::xml_document NewDocument() {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  return doc;
}

// A part is typed by its Override if it has one, otherwise by its extension:
// word/_rels/settings.xml.rels falls to the "rels" default, while word/settings.xml needs its own
// entry. PartName starts with a slash, unlike the zip entry names.
std::string ContentTypes() {
  pugi::xml_document doc = NewDocument();
  pugi::xml_node types = doc.append_child("Types");
  types.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
  auto def = [&](const char* ext, const char* type) {
    pugi::xml_node d = types.append_child("Default");
    d.append_attribute("Extension") = ext;
    d.append_attribute("ContentType") = type;
  };
  auto over = [&](const char* part, const char* type) {
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = part;
    o.append_attribute("ContentType") = type;
  };
  def("rels", "application/vnd.openxmlformats-package.relationships+xml");
  def("xml", "application/xml");
  over("/word/document.xml",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  over("/word/settings.xml",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
  return Text(doc);
}

struct Relationship {
  const char* id;
  std::string type;
  std::string target;
  bool external = false;
};

// Ids need to be unique only within one list, which is why each list here can use "rId1". An
// internal target is relative to the folder of the part that owns the list: "settings.xml" listed
// for word/document.xml means word/settings.xml.
std::string Relationships(const std::vector<Relationship>& list) {
  pugi::xml_document doc = NewDocument();
  pugi::xml_node root = doc.append_child("Relationships");
  root.append_attribute("xmlns") = kPackageRels;
  for (const Relationship& r : list) {
    pugi::xml_node n = root.append_child("Relationship");
    n.append_attribute("Id") = r.id;
    n.append_attribute("Type") = r.type.c_str();
    n.append_attribute("Target") = r.target.c_str();
    if (r.external) n.append_attribute("TargetMode") = "External";
  }
  return Text(doc);
}

std::string Document() {
  pugi::xml_document doc = NewDocument();
  pugi::xml_node root = doc.append_child("w:document");
  root.append_attribute("xmlns:w") = kMain;
  pugi::xml_node body = root.append_child("w:body");
  body.append_child("w:p");
  // A Letter page with margins of one inch.
  pugi::xml_node section = body.append_child("w:sectPr");
  pugi::xml_node size = section.append_child("w:pgSz");
  // Sizes are in twentieths of a point, 1440 to the inch: 12240 / 1440 = 8.5 and 15840 / 1440 = 11
  // inches.
  size.append_attribute("w:w") = "12240";
  size.append_attribute("w:h") = "15840";
  pugi::xml_node margins = section.append_child("w:pgMar");
  for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
    margins.append_attribute(side) = "1440";
  for (const char* edge : {"w:header", "w:footer"}) margins.append_attribute(edge) = "720";
  margins.append_attribute("w:gutter") = "0";
  return Text(doc);
}

// The schema fixes the order of the child elements, so mailMerge stays before defaultTabStop and
// compat.
std::string Settings(const fs::path& datos) {
  pugi::xml_document doc = NewDocument();
  pugi::xml_node root = doc.append_child("w:settings");
  root.append_attribute("xmlns:w") = kMain;
  root.append_attribute("xmlns:r") = kOfficeRels;
  if (!datos.empty()) {
    // A form letter over a delimited text file whose first line names the fields.
    pugi::xml_node merge = root.append_child("w:mailMerge");
    merge.append_child("w:mainDocumentType").append_attribute("w:val") = "formLetters";
    merge.append_child("w:linkToQuery");
    merge.append_child("w:dataType").append_attribute("w:val") = "textFile";
    merge.append_child("w:connectString").append_attribute("w:val") = "";
    merge.append_child("w:query").append_attribute("w:val") =
        ("SELECT * FROM " + datos.string()).c_str();
    // Resolved through word/_rels/settings.xml.rels, which CrearPlantillaWord adds under the same
    // test for an empty `datos`; the two conditions must stay alike.
    merge.append_child("w:dataSource").append_attribute("r:id") = "rId1";
  }
  root.append_child("w:defaultTabStop").append_attribute("w:val") = "720";
  root.append_child("w:compat");
  return Text(doc);
}

// Owns the libzip archive. Nothing reaches the disk before Close; a writer destroyed without it
// discards its entries.
class ZipWriter {
 public:
  explicit ZipWriter(const fs::path& path) : path_(path) {
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // With no archive to ask, the message is made from the code, and copied before zip_error_fini
    // releases it.
    if (!archive_) {
      zip_error_t e;
      zip_error_init_with_code(&e, error);
      const std::string reason = zip_error_strerror(&e);
      zip_error_fini(&e);
      throw Error("Cannot create file \"" + path.string() + "\": " + reason);
    }
  }
  // Also runs after a failed Close, which leaves the archive open. The archive goes before parts_,
  // whose text it may still refer to.
  ~ZipWriter() {
    if (archive_) zip_discard(archive_);
  }
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void Add(const char* name, std::string content) {
    parts_.push_back(std::move(content));
    const std::string& data = parts_.back();
    // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it, so the
    // text must stay in place until Close.
    zip_source_t* source = zip_source_buffer(archive_, data.data(), data.size(), 0);
    if (!source || zip_file_add(archive_, name, source, ZIP_FL_ENC_UTF_8) < 0) {
      // zip_file_add takes over the source only when it succeeds; after a failure it is still ours
      // to free.
      if (source) zip_source_free(source);
      Fail();
    }
  }
  void Close() {
    if (zip_close(archive_) != 0) Fail();
    archive_ = nullptr;
  }

 private:
  [[noreturn]] void Fail() {
    throw Error("Cannot write file \"" + path_.string() + "\": " + zip_strerror(archive_));
  }

  fs::path path_;
  zip_t* archive_ = nullptr;
  std::vector<std::string> parts_;  // the buffers the archive reads when it is closed
};

}  // namespace

std::string FileUri(const fs::path& path) {
  return "file://" + PercentEncode(path.string(), "-._~/");
}

void CrearPlantillaWord(const fs::path& plantilla, const fs::path& datos) {
  ExportFile file(plantilla);
  {
    // The inner block ends the writer's life before Commit. An exception in it skips Commit.
    ZipWriter zip(file.TemporaryPath());
    // The parts list the parts are read by goes first.
    zip.Add("[Content_Types].xml", ContentTypes());
    zip.Add("_rels/.rels", Relationships({{"rId1", std::string(kOfficeRels) + "/officeDocument",
                                           "word/document.xml"}}));
    zip.Add("word/document.xml", Document());
    zip.Add("word/_rels/document.xml.rels",
            Relationships({{"rId1", std::string(kOfficeRels) + "/settings", "settings.xml"}}));
    zip.Add("word/settings.xml", Settings(datos));
    if (!datos.empty()) {
      const fs::path absolute = fs::absolute(datos);
      zip.Add("word/_rels/settings.xml.rels",
              Relationships({{"rId1", std::string(kOfficeRels) + "/mailMergeSource",
                              FileUri(absolute), true}}));
    }
    zip.Close();
  }
  file.Commit();
}

}  // namespace quorix
