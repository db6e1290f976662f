// The files of a mail merge, read back by readers no one here wrote: the data file byte for byte,
// the template by python's zipfile and XML parser (and by LibreOffice when it is installed); the
// folder check that guards the files a saved definition names.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/client_dataset.h"
#include "framework/report/field_chooser.h"
#include "framework/word/word_data_file.h"
#include "framework/word/word_merge_controller.h"
#include "framework/word/word_merge_paths.h"
#include "framework/word/word_template.h"
#include "platform/error.h"
#include "platform/recording_progress.h"
#include "platform/scripted_prompt.h"
#include "platform/tests/temp_dir.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Reads in binary mode so that the comparison is byte for byte. A file that cannot be opened gives
// an empty string, so a missing file and an empty one look the same here.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the command's standard output; a status other than zero is appended as "[exit N]", so a
// failing command spoils an exact comparison even when it printed the right text. N is the raw
// value from pclose: on Linux a command that exits with 1 shows as 256. Standard error is not
// captured.
std::string Shell(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buf[4096];
  // The count goes to append along with the buffer because fread adds no terminating zero; a count
  // of 0 means end of output or a read error and ends the loop.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = ::pclose(pipe);
  if (status != 0) out += "[exit " + std::to_string(status) + "]";
  return out;
}

// The names in the folder, sorted (leftover temporary files show up here).
std::string Listing(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder))
    found.push_back(e.path().filename().string());
  // A directory iterator gives names in no defined order, so without the sort the comparisons
  // could differ from one machine to another.
  std::sort(found.begin(), found.end());
  std::string names;
  for (const std::string& n : found) names += (names.empty() ? "" : " ") + n;
  return names;
}

// One posted record with a code and a name; FEC_INGR stays unset and is not asked for by Write.
// The prompt and the progress are recorders, so a test scripts the user's answers and then looks
// at what was asked and shown.
class WordDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    rows_.SetFieldDefs({{"COD_EMPL", FieldType::Integer, 0},
                        {"NOM_EMPL", FieldType::String, 30},
                        {"FEC_INGR", FieldType::Date, 0}});
    rows_.CreateDataSet();
    rows_.Append();
    rows_.FieldByName("COD_EMPL").SetValue(Variant(7));
    // The tab inside the value would split the column if it reached the file unchanged.
    rows_.FieldByName("NOM_EMPL").SetValue(Variant("Ana\tNúñez"));
    rows_.Post();
    rows_.FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
  }
  // "GONE" stands between two real fields on purpose for the pairing of codes and titles: if
  // titles were matched by the position of the fields found, "Ido" would end up above the names.
  DataFileResult Write(const fs::path& file) {
    return GenerarArchivoPlano(file, {"COD_EMPL", "GONE", "NOM_EMPL"}, {"Código", "Ido", "Nombre"},
                               &rows_, prompt_, progress_, "Quorix - Empleados");
  }
  TClientDataSet rows_;
  ScriptedPrompt prompt_;
  RecordingProgress progress_;
  TempDir dir_;
};

TEST_F(WordDataFile, OneRowGivesTwoLinesEachEndingInATab) {
  rows_.Last();
  ASSERT_EQ(Write(dir_ / "datos.txt"), DataFileResult::Written);
  // The field the dataset lacks is left out of header and row; a tab inside a value is a blank.
  EXPECT_EQ(Bytes(dir_ / "datos.txt"), "Código\tNombre\t\n7\tAna Núñez\t\n");
  EXPECT_EQ(progress_.Caption(), kCombinacionConWord);
  EXPECT_EQ(progress_.Text(), kGenerandoRegistros);
  // The progress display was closed exactly once.
  EXPECT_EQ(progress_.Ended(), 1);
  EXPECT_EQ(rows_.RecNo(), 1);
  // The target did not exist yet, so the overwrite question must not have been asked.
  EXPECT_TRUE(prompt_.History().empty());
  EXPECT_EQ(Listing(dir_.Path()), "datos.txt");
}

TEST_F(WordDataFile, DecliningStoppingOrFailingKeepsThePreviousBytes) {
  const fs::path file = dir_ / "datos.txt";
  // The last two bytes are not readable text, so a copy that passed through a text conversion
  // would show up as a difference.
  const std::string before = "viejo\tcontenido\t\n\x01\xff";
  std::ofstream(file, std::ios::binary) << before;

  // A "no" leaves before the temporary file is opened.
  prompt_.Answer(false);
  EXPECT_EQ(Write(file), DataFileResult::Kept);
  EXPECT_EQ(prompt_.History().back().text, kPreguntaSobreescribirDatos);
  EXPECT_EQ(Bytes(file), before);

  prompt_.Answer(true);
  // The writer reports step 0 before the first record, when the header is already in the temporary
  // file. The target still keeps its old bytes because the commit is not reached.
  progress_.StopAt(0);
  EXPECT_EQ(Write(file), DataFileResult::Stopped);
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(Listing(dir_.Path()), "datos.txt");

  // A failure: the longest name a folder takes leaves no room for the temporary name beside it.
  const fs::path longest = dir_ / (std::string(250, 'd') + ".txt");
  // The name has 250 + 4 = 254 bytes, one below the 255 that common file systems allow.
  std::ofstream(longest, std::ios::binary) << before;
  prompt_.Answer(true);
  // Steps count up from 0, so -1 matches none of them and the stop set earlier no longer applies.
  progress_.StopAt(-1);
  try {
    Write(longest);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The cause that follows the two CR is left open.
    EXPECT_EQ(std::string(e.what()).rfind(std::string(kErrorCreandoDatos) + "\r\r", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(Bytes(longest), before);
  EXPECT_EQ(Listing(dir_.Path()), "datos.txt " + longest.filename().string());

  // The missing dataset is refused before the overwrite question, although this file exists.
  EXPECT_THROW(GenerarArchivoPlano(file, {}, {}, nullptr, prompt_, progress_, ""), Error);
}

TEST(WordTemplate, AReaderFindsTheDocumentAndItsMergeSource) {
  TempDir dir;
  // The blank, the ampersand and the angle brackets need escaping, in different ways, in the XML
  // and in the URI.
  const fs::path data = dir / "CW_Data01_Mi forma & <x>.txt";
  const fs::path plan = dir / "CW_Plan01_frmIgVaria.docx";
  CrearPlantillaWord(plan, data);
  // The template is made without the data file being there, and nothing else is left beside it.
  EXPECT_EQ(Listing(dir.Path()), plan.filename().string());
  // The script follows the package as a reader would: root relationships to the document, the
  // document's relationships to the settings, and the data source's id in the settings to the
  // external target. A failed assert ends python with a nonzero status, which Shell adds to the
  // output. Only the target and the query are printed for the comparison.
  const std::string script = R"(import sys, zipfile, xml.etree.ElementTree as ET
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
P = '{http://schemas.openxmlformats.org/package/2006/relationships}'
C = '{http://schemas.openxmlformats.org/package/2006/content-types}'
OD = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
names = z.namelist()
assert names[0] == '[Content_Types].xml', names
xml = {n: ET.fromstring(z.read(n)) for n in names}
types = xml['[Content_Types].xml']
over = {o.get('PartName'): o.get('ContentType') for o in types.iter(C + 'Override')}
dflt = {d.get('Extension'): d.get('ContentType') for d in types.iter(C + 'Default')}
assert dflt['rels'] == 'application/vnd.openxmlformats-package.relationships+xml'
def rels(part):
    return {r.get('Type'): r for r in xml[part].iter(P + 'Relationship')}
main = rels('_rels/.rels')[OD + 'officeDocument'].get('Target')
assert over['/' + main] == 'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml'
doc = xml[main]
assert doc.tag == W + 'document' and doc.find(W + 'body') is not None
settings = 'word/' + rels('word/_rels/document.xml.rels')[OD + 'settings'].get('Target')
assert over['/' + settings].endswith('wordprocessingml.settings+xml')
merge = xml[settings].find(W + 'mailMerge')
order = [c.tag[len(W):] for c in merge]
assert order == ['mainDocumentType', 'linkToQuery', 'dataType', 'connectString', 'query', 'dataSource'], order
assert merge.find(W + 'dataType').get(W + 'val') == 'textFile'
source = merge.find(W + 'dataSource').get(R + 'id')
link = [r for r in xml['word/_rels/settings.xml.rels'].iter(P + 'Relationship') if r.get('Id') == source][0]
assert link.get('Type') == OD + 'mailMergeSource' and link.get('TargetMode') == 'External'
print(link.get('Target'))
print(merge.find(W + 'query').get(W + 'val'))
)";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // script before python reads it.
  std::ofstream(dir / "read.py") << script;
  // The XML parser has undone the entities, so the query shows the plain path, while the target
  // keeps its percent escapes.
  EXPECT_EQ(Shell("python3 '" + (dir / "read.py").string() + "' '" + plan.string() + "'"),
            FileUri(data) + "\nSELECT * FROM " + data.string() + "\n");
  // The comparison above uses FileUri for its expected value, so this literal pins the escapes
  // themselves: blank %20, ampersand %26, angle brackets %3C and %3E.
  EXPECT_NE(FileUri(data).find("Mi%20forma%20%26%20%3Cx%3E.txt"), std::string::npos);

  // A word processor, when this machine has one.
  if (Shell("command -v soffice || true").empty()) return;
  // HOME=. keeps the converter's profile in the temporary folder. The semicolon lets the existence
  // of the text file decide the result, not the converter's own status.
  EXPECT_EQ(Shell("cd '" + dir.Path().string() +
                  "' && HOME=. soffice --headless --convert-to txt '" + plan.string() +
                  "' >/dev/null 2>&1; test -f CW_Plan01_frmIgVaria.txt && echo converted"),
            "converted\n");
}

TEST(WordMergeFolder, FilesOutsideTheFolderAreRefusedAfterResolvingLinks) {
  TempDir dir;
  const fs::path folder = dir / "Quorix Combinacion Word";
  fs::create_directories(folder / "sub");
  // This sibling begins with the whole name of the merge folder; a plain comparison of text
  // prefixes would take it for the folder itself.
  fs::create_directories(dir / "Quorix Combinacion Word2");
  // A path through this link reads as inside, yet "afuera/x.txt" resolves to x.txt in the parent
  // folder.
  fs::create_symlink(dir.Path(), folder / "afuera");
  fs::create_symlink("/etc/passwd", folder / "clave.txt");
  struct Case {
    fs::path file;
    bool inside;
  };
  // The two accepted files do not exist, so the check must work for files still to be written. The
  // folder itself and an empty path do not count as inside.
  const Case cases[] = {
      {folder / "CW_Data01_x.txt", true},
      {folder / "sub" / "a.docx", true},
      {folder / ".." / "x.txt", false},
      {dir / "Quorix Combinacion Word2" / "x.txt", false},
      {folder / "afuera" / "x.txt", false},
      {folder / "clave.txt", false},
      {folder, false},
      {"/etc/passwd", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LiesInside(c.file, folder), c.inside) << c.file;
  EXPECT_THROW(RequireInsideMergeFolder("/etc/passwd", folder), Error);
}

TEST(WordMergeFolder, OnTheDesktopCreatedWhenMissingWithTheProposedNames) {
  TempDir dir;
  const char* old = ::getenv("XDG_DESKTOP_DIR");
  // Copied because a later setenv may change the memory that getenv returned; the old pointer is
  // afterwards only compared with null.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DESKTOP_DIR", (dir / "Escritorio").c_str(), 1);
  // "Escritorio" does not exist either, so both levels have to be created.
  EXPECT_EQ(EnsureMergeFolder(), dir / "Escritorio" / "Quorix Combinacion Word");
  EXPECT_TRUE(fs::is_directory(dir / "Escritorio" / "Quorix Combinacion Word"));
  // The environment belongs to the whole process, so the old state is put back for the tests that
  // follow. The checks above are EXPECTs, which go on after a failure and still reach this point.
  if (old)
    ::setenv("XDG_DESKTOP_DIR", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DESKTOP_DIR");
  // Numbers are padded to two digits: 2 gives "02", 12 stays "12".
  EXPECT_EQ(ProposedDataFileName(2, "frmIgVaria"), "CW_Data02_frmIgVaria.txt");
  EXPECT_EQ(ProposedTemplateFileName(12, "frmIgVaria"), "CW_Plan12_frmIgVaria.docx");
}

TEST(WordMergeFields, SomeCodesAreRemovedInsteadOfReturned) {
  FieldChooser chooser;
  chooser.SetRemovedOnReturn(&RemovedOnReturn);
  chooser.SetAvailable({{"Código", "COD_EMPL"},
                        {"Nombre", "DtfNmbEmpleado"},
                        {"Apellido", "DtfApeEmpleado"},
                        {"Fecha", "&FECHA"}});
  // With four entries chosen, returning one leaves three. After ReturnAll only COD_EMPL is
  // available again: the two "Dtf" codes and "&FECHA" are dropped from both lists.
  chooser.ChooseAll();
  chooser.Return({1});
  EXPECT_EQ(chooser.Chosen().size(), 3u);
  chooser.ReturnAll();
  EXPECT_EQ(chooser.Available(), (std::vector<ChooserEntry>{{"Código", "COD_EMPL"}}));
  EXPECT_TRUE(chooser.Chosen().empty());
}

}  // namespace
}  // namespace quorix
