// The export writers, each read back by a reader of its own kind: openpyxl for the workbook, the
// sqlite3 shell for the database, an XML parser and a client dataset for the data packet, and the
// bytes of the text file.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "data/client_dataset.h"
#include "framework/export/export_fields.h"
#include "framework/export/q_access_export.h"
#include "framework/export/text_export.h"
#include "framework/export/xlsx_export.h"
#include "framework/export/xml_export.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/recording_progress.h"
#include "platform/tests/temp_dir.h"

namespace quorix {
namespace {

using testing_support::TempDir;

// Three employees: values of every kind, Nulls, a tab and a line break in a text, a date at 0.
std::unique_ptr<TClientDataSet> Employees() {
  // The dataset's name matters: the tests expect it as the worksheet title and as the table name.
  auto ds = std::make_unique<TClientDataSet>("BI_EMPLE");
  DataPacket p;
  // One field for each kind the writers must tell apart. The length 30 comes back in the database
  // as VARCHAR (30).
  p.fields = {{"COD_EMPL", FieldType::Integer}, {"NOM_EMPL", FieldType::String, 30},
              {"FEC_INGR", FieldType::Date},    {"ACT_HORA", FieldType::DateTime},
              {"SUE_BASE", FieldType::Float},   {"NUM_HIJO", FieldType::SmallInt},
              {"IND_ACTI", FieldType::Boolean}, {"OBS_EMPL", FieldType::Memo},
              {"FOTO", FieldType::Blob}};
  // The packet names the key by position counted from 1, so COD_EMPL, the first field, is read
  // back as "1".
  p.keyFields = {"COD_EMPL"};
  const Variant null = Variant::Null();
  // Row 1 has a value in every field, row 2 holds the awkward ones (tab, markup characters, date
  // 0, negative number), and row 3 has nothing but its key. The int16_t casts give the values the
  // type of the SmallInt field, which matters when cells are compared as variants.
  p.rows = {
      {1, "Ana Núñez", EncodeDate(2020, 1, 31), EncodeDateTime(2024, 5, 6, 7, 8, 9, 0), 1234.5,
       int16_t{2}, true, "línea 1\nlínea 2", Blob{{0, 1, 2, 255}}},
      {2, "Luis\tPérez & <Cía>", TDateTime(0), EncodeDate(2023, 12, 24), -0.25, int16_t{0}, false,
       null, null},
      {3, null, null, null, null, null, null, null, null},
  };
  ds->SetData(std::move(p));
  // Labelled after SetData, which creates the fields. Two fields have a label and the rest have
  // none, so a header shows both the label and the fallback to the field name.
  ds->FieldByName("NOM_EMPL").SetDisplayLabel("Nombre");
  ds->FieldByName("SUE_BASE").SetDisplayLabel("Sueldo base");
  return ds;
}

// Returns the fields in the order the names are given, chosen by the spreadsheet's rules.
std::vector<const TField*> Fields(const TDataSet& ds, const std::vector<std::string>& names) {
  return ChosenExportFields(ds, names, ExportTarget::Spreadsheet);
}

// Returns what the command writes to standard output. A failed start or a non-zero status is added
// to the text, so the caller's comparison fails and shows it.
std::string RunCommand(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buf[4096];
  // Appended by length, so zero bytes in the output are kept; a read of 0 bytes ends the loop.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = ::pclose(pipe);
  if (status != 0) out += "[exit " + std::to_string(status) + "]";
  return out;
}

std::string FileBytes(const std::filesystem::path& path) {
  // Binary mode keeps line endings as they are on disk. A file that can't be opened reads as an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names in the folder (leftover temporary files show up here).
std::string Listing(const std::filesystem::path& folder) {
  std::string names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names += (names.empty() ? "" : " ") + e.path().filename().string();
  return names;
}

TEST(XlsxExport, WritesTypedCellsUnderAHeaderOfLabelsReadBackByOpenpyxl) {
  TempDir dir;
  auto ds = Employees();
  const auto fields = Fields(
      *ds, {"COD_EMPL", "NOM_EMPL", "FEC_INGR", "ACT_HORA", "SUE_BASE", "IND_ACTI", "OBS_EMPL"});
  ASSERT_TRUE(ExportToXlsx(*ds, fields, dir / "e.xlsx"));
  // repr tells a number from a text that looks like one, and date cells also print their number
  // format after an "@".
  const std::string script =
      "import openpyxl,sys\n"
      "wb=openpyxl.load_workbook(sys.argv[1])\n"
      "ws=wb.active\n"
      "print(ws.title)\n"
      "for row in ws.iter_rows():\n"
      "  print('|'.join(repr(c.value)+('@'+c.number_format if c.is_date else '') for c in row))\n"
      "print(int(ws.column_dimensions['B'].width), int(ws.column_dimensions['A'].width))\n"
      "print(ws['A1'].font.b)\n";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // script before Python reads it.
  std::ofstream(dir / "read.py") << script;
  // Date 0 of row 2 arrives as the text '1899-12-30' and not as a date cell, while Nulls leave
  // empty cells, printed as None.
  EXPECT_EQ(
      RunCommand(std::string(QZ_PYTHON) + " " + (dir / "read.py").string() + " " +
                 (dir / "e.xlsx").string()),
      "BI_EMPLE\n"
      "'COD_EMPL'|'Nombre'|'FEC_INGR'|'ACT_HORA'|'Sueldo base'|'IND_ACTI'|'OBS_EMPL'\n"
      "1|'Ana Núñez'|datetime.datetime(2020, 1, 31, 0, 0)@dd/mm/yyyy|"
      "datetime.datetime(2024, 5, 6, 7, 8, 9)@dd/mm/yyyy hh:mm:ss|1234.5|True|'línea 1\\nlínea 2'\n"
      "2|'Luis\\tPérez & <Cía>'|'1899-12-30'|datetime.datetime(2023, 12, 24, 0, 0)@dd/mm/yyyy hh:mm:ss|"
      "-0.25|False|None\n"
      "3|None|None|None|None|None|None\n"
      "31 12\n"
      "True\n");
  // Just the workbook and the script remain, so the writer left no temporary file behind.
  EXPECT_EQ(Listing(dir.Path()), "e.xlsx read.py");
}

TEST(AccessExport, CreatesATableOfTheDeclaredTypesReadBackByTheSqliteShell) {
  TempDir dir;
  auto ds = Employees();
  TQAccessExport exporter;
  exporter.SetDataSet(ds.get());
  // The column order follows this list and not the dataset. Two names drop out of the table:
  // IND_ACTI, a Boolean, and NADA, which is no field.
  exporter.SetCampos({"NOM_EMPL", "COD_EMPL", "FEC_INGR", "ACT_HORA", "SUE_BASE", "NUM_HIJO",
                      "IND_ACTI", "OBS_EMPL", "FOTO", "NADA"});
  EXPECT_EQ(exporter.CreateTableStatement(),
            "CREATE TABLE \"BI_EMPLE\" (\"NOM_EMPL\" VARCHAR (30),\"COD_EMPL\" INTEGER,"
            "\"FEC_INGR\" DATETIME,\"ACT_HORA\" DATETIME,\"SUE_BASE\" DOUBLE,\"NUM_HIJO\" SMALLINT,"
            "\"OBS_EMPL\" MEMO,\"FOTO\" LONGBINARY)");
  const auto file = dir / "e.sqlite";
  ASSERT_TRUE(exporter.ExportarDataSet(file));
  // SQLite keeps the declared types word for word, so they can be compared with the statement
  // above.
  EXPECT_EQ(RunCommand("sqlite3 -separator '|' " + file.string() +
                       " \"SELECT name, type FROM pragma_table_info('BI_EMPLE')\""),
            "NOM_EMPL|VARCHAR (30)\nCOD_EMPL|INTEGER\nFEC_INGR|DATETIME\nACT_HORA|DATETIME\n"
            "SUE_BASE|DOUBLE\nNUM_HIJO|SMALLINT\nOBS_EMPL|MEMO\nFOTO|LONGBINARY\n");
  // quote() separates NULL from text, typeof() shows how the value is stored, and the line break
  // becomes "~" so that each record stays on one line. The bytes 0, 1, 2, 255 read 000102FF. Date
  // 0 is stored as NULL here, unlike in the workbook and the text file.
  EXPECT_EQ(
      RunCommand(
          "sqlite3 -separator '|' " + file.string() +
          " \"SELECT quote(NOM_EMPL), typeof(COD_EMPL), COD_EMPL, quote(FEC_INGR),"
          " quote(ACT_HORA), typeof(SUE_BASE), SUE_BASE, NUM_HIJO, replace(OBS_EMPL, char(10), '~'),"
          " hex(FOTO) FROM BI_EMPLE ORDER BY rowid\""),
      "'Ana Núñez'|integer|1|'2020-01-31'|'2024-05-06T07:08:09'|real|1234.5|2|línea 1~línea 2|000102FF\n"
      "'Luis\tPérez & <Cía>'|integer|2|NULL|'2023-12-24'|real|-0.25|0||\n"
      "NULL|integer|3|NULL|NULL|null||||\n");
}

TEST(TextExport, WritesTabSeparatedUtf8LinesEndingInLineFeeds) {
  TempDir dir;
  auto ds = Employees();
  const auto file = dir / "e.txt";
  ASSERT_TRUE(ExportToText(*ds, TextExportFields(*ds, "C"), file));
  // Every row one line of the exportable fields, and no header line.
  EXPECT_EQ(FileBytes(file), "1\tAna Núñez\t2020-01-31\t1234.5\t2\tTrue\tlínea 1 línea 2\n"
                             "2\tLuis Pérez & <Cía>\t1899-12-30\t-0.25\t0\tFalse\t\n"
                             "3\t\t\t\t\t\t\n");
}

TEST(XmlExport, WritesADataPacketThatAClientDatasetLoadsBack) {
  TempDir dir;
  auto ds = Employees();
  const auto file = dir / "e.xml";
  ASSERT_TRUE(ExportToXml(*ds, file));

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(file.c_str()));
  EXPECT_EQ(doc.select_nodes("/DATAPACKET/ROWDATA/ROW").size(), 3u);
  // An XML parser turns a raw tab in an attribute into a space, so this passes only if the tab was
  // written as a character reference.
  EXPECT_STREQ(doc.select_node("/DATAPACKET/ROWDATA/ROW[2]").node().attribute("NOM_EMPL").value(),
               "Luis\tPérez & <Cía>");
  EXPECT_STREQ(
      doc.select_node("/DATAPACKET/METADATA/PARAMS").node().attribute("PRIMARY_KEY").value(), "1");

  TClientDataSet back;
  back.LoadFromFile(file.string());
  ASSERT_EQ(back.RecordCount(), 3);
  ASSERT_EQ(back.FieldCount(), ds->FieldCount());
  // Every cell is compared with its source as a variant, Nulls and the blob included.
  for (int row = 0; row < 3; ++row)
    for (int f = 0; f < ds->FieldCount(); ++f)
      EXPECT_EQ(back.RowValue(row, back.Fields(f)), ds->RowValue(row, ds->Fields(f)))
          << "row " << row << " field " << ds->Fields(f).FieldName();
}

TEST(XmlExport, FollowsTheRowsTheDatasetShows) {
  TempDir dir;
  auto ds = Employees();
  // The true asks for descending order, so with employee 2 filtered out the file must hold 3 and
  // then 1.
  ds->SetSortOrder({{"COD_EMPL", true}});
  ds->SetFilter("COD_EMPL <> 2");
  ds->SetFiltered(true);
  ASSERT_TRUE(ExportToXml(*ds, dir / "e.xml"));
  TClientDataSet back;
  back.LoadFromFile((dir / "e.xml").string());
  ASSERT_EQ(back.RecordCount(), 2);
  EXPECT_EQ(back.RowValue(0, back.FieldByName("COD_EMPL")), Variant(3));
  EXPECT_EQ(back.RowValue(1, back.FieldByName("COD_EMPL")), Variant(1));
}

TEST(XlsxExport, RowsBeyondAWorksheetContinueOnTheNextWithTheHeader) {
  TempDir dir;
  auto ds = Employees();
  // The limit of 3 rows includes the header, which leaves room for two records: 1 and 2 go on the
  // first sheet, 3 on "BI_EMPLE (2)".
  ASSERT_TRUE(ExportToXlsx(*ds, Fields(*ds, {"COD_EMPL"}), dir / "e.xlsx", nullptr, 3));
  std::ofstream(dir / "read.py") << "import openpyxl,sys\n"
                                    "wb=openpyxl.load_workbook(sys.argv[1])\n"
                                    "for ws in wb: print(ws.title, [c.value for c in ws['A']])\n";
  EXPECT_EQ(RunCommand(std::string(QZ_PYTHON) + " " + (dir / "read.py").string() + " " +
                       (dir / "e.xlsx").string()),
            "BI_EMPLE ['COD_EMPL', 1, 2]\nBI_EMPLE (2) ['COD_EMPL', 3]\n");
}

TEST(XlsxExport, IsSavedInTheDocumentsFolderUnderTheProgramAndTheTime) {
  const auto path = DefaultXlsxPath("QZelmi", EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  EXPECT_EQ(path.parent_path(), DocumentsDir());
  EXPECT_EQ(path.filename(), "QZelmi_20240506_070809.xlsx");
  // The blanks around the name are trimmed and the slash becomes "_", so the name can't lead into
  // another folder. A date without a time gives 000000.
  EXPECT_EQ(DefaultXlsxPath(" a/b ", EncodeDate(2024, 1, 2)).filename(),
            "a_b_20240102_000000.xlsx");
  // ".." leaves nothing usable as a file name, so the fixed name Quorix takes its place.
  EXPECT_EQ(DefaultXlsxPath("..", EncodeDate(2024, 1, 2)).filename(),
            "Quorix_20240102_000000.xlsx");
}

// Every writer, by what it writes to.
using Writer = std::function<bool(TDataSet&, const std::filesystem::path&, IProgress*)>;
// The name is used for SCOPED_TRACE, so a failure inside a loop says which writer caused it.
struct WriterCase {
  const char* name;
  Writer write;
};

// Gives the writers one common signature, so the tests below hold all of them to the same rules. A
// new writer added here is covered at once. The XML writer takes no field list.
std::vector<WriterCase> Writers() {
  return {
      {"xlsx",
       [](TDataSet& ds, const std::filesystem::path& f, IProgress* p) {
         return ExportToXlsx(ds, Fields(ds, {"COD_EMPL", "NOM_EMPL"}), f, p);
       }},
      {"sqlite",
       [](TDataSet& ds, const std::filesystem::path& f, IProgress* p) {
         TQAccessExport e;
         e.SetDataSet(&ds);
         e.SetCampos({"COD_EMPL", "NOM_EMPL"});
         return e.ExportarDataSet(f, p);
       }},
      {"txt",
       [](TDataSet& ds, const std::filesystem::path& f, IProgress* p) {
         return ExportToText(ds, Fields(ds, {"COD_EMPL", "NOM_EMPL"}), f, p);
       }},
      {"xml", [](TDataSet& ds, const std::filesystem::path& f,
                 IProgress* p) { return ExportToXml(ds, f, p); }},
  };
}

TEST(ExportWriters, ACancelledExportLeavesNoFileAndTheOldOneAsItWas) {
  for (const WriterCase& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    auto ds = Employees();
    // An old file at the target makes a writer that truncates it too early visible.
    std::ofstream(dir / "out") << "old";
    RecordingProgress progress;
    // Stopping at the first report still has to end the progress once, return false, and leave
    // neither a temporary file nor a changed target.
    progress.StopAt(0);
    EXPECT_FALSE(w.write(*ds, dir / "out", &progress));
    EXPECT_EQ(progress.Ended(), 1);
    EXPECT_EQ(Listing(dir.Path()), "out");
    EXPECT_EQ(FileBytes(dir / "out"), "old");
  }
}

TEST(ExportWriters, ShowProgressAndReplaceAnExistingFileWhenDone) {
  for (const WriterCase& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    auto ds = Employees();
    std::ofstream(dir / "out") << "old";
    RecordingProgress progress;
    EXPECT_TRUE(w.write(*ds, dir / "out", &progress));
    EXPECT_EQ(progress.Total(), 3);
    // Three rows give two reports, one at the start and one with the final count, not one per row.
    EXPECT_EQ(progress.Steps(), (std::vector<int>{0, 3}));
    EXPECT_EQ(progress.Ended(), 1);
    EXPECT_EQ(Listing(dir.Path()), "out");
    EXPECT_NE(FileBytes(dir / "out"), "old");
  }
}

TEST(ExportWriters, AFolderThatCannotTakeTheFileIsAnError) {
  for (const WriterCase& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    auto ds = Employees();
    // A target that can't be written must throw; false is kept for an export the user cancelled.
    // The null progress shows that the display is optional.
    EXPECT_THROW(w.write(*ds, dir / "missing" / "out", nullptr), Error);
  }
}

TEST(ExportWriters, LeaveTheCursorWhereItWas) {
  for (const WriterCase& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    auto ds = Employees();
    // The middle record is chosen so that a cursor left at either end would be noticed.
    ds->SetRecNo(2);
    int scrolls = 0;
    // Attached after SetRecNo, so the test's own move isn't counted. A writer that moves the
    // cursor and puts it back would still fail if its moves fired this event.
    ds->AfterScroll = [&](TDataSet&) { ++scrolls; };
    EXPECT_TRUE(w.write(*ds, dir / "out", nullptr));
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(scrolls, 0);
  }
}

}  // namespace
}  // namespace quorix
