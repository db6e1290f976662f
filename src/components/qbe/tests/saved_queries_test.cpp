// Saved queries: ".qqb" files written atomically, read back, numbered from the count, renamed
// and deleted.
#include "components/qbe/saved_queries.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/tests/temp_dir.h"

namespace quorix {
namespace {

using testing_support::TempDir;

// A missing file yields a marker text, so a comparison fails with a readable message.
std::string Slurp(const std::filesystem::path& p) {
  return ReadFileIfExists(p).value_or("<missing>");
}

// Four conditions of which three count: the FEC_INGR one is blank and is dropped on writing.
// COD_CARG carries quotes of its own, and the SAL_BASI text starts with an operator.
SavedQuery Sample() {
  SavedQuery q;
  q.conditions = {{"E.NOM_EMPL", "an%"},
                  {"SAL_BASI", "> 5 and SAL_BASI < 9"},
                  {"COD_CARG", "'AUX01'"},
                  {"FEC_INGR", "   "}};
  q.order = {"E.NOM_EMPL - ASC", "SAL_BASI - DESC"};
  return q;
}

TEST(SavedQueries, RoundTripKeepsConditionsOrderAndQuotes) {
  const std::string text = SavedQueryText(Sample());
  // The line splits at its first equals sign, so "SAL_BASI=> 5 ..." reads back as a value starting
  // with ">". A value already in quotes gets an outer pair, which keeps its own quotes through the
  // reading.
  EXPECT_EQ(text, "[SQL]\nE.NOM_EMPL=an%\nSAL_BASI=> 5 and SAL_BASI < 9\nCOD_CARG=\"'AUX01'\"\n"
                  "[ORDER]\n0=E.NOM_EMPL - ASC\n1=SAL_BASI - DESC\n");
  const SavedQuery back = ReadSavedQuery(text);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"E.NOM_EMPL", "an%"}, {"SAL_BASI", "> 5 and SAL_BASI < 9"}, {"COD_CARG", "'AUX01'"}};
  EXPECT_EQ(back.conditions, expected);
  EXPECT_EQ(back.order, Sample().order);
  EXPECT_FALSE(back.hadLineBreaks);
}

TEST(SavedQueries, LineBreaksAreWrittenAsBlanks) {
  SavedQuery q;
  q.conditions = {{"SAL_BASI", "> 5\r\nand SAL_BASI < 9"}};
  // The carriage return and the line feed each become one blank, hence two blanks after the 5.
  EXPECT_EQ(ReadSavedQuery(SavedQueryText(q)).conditions[0].second, "> 5  and SAL_BASI < 9");
}

TEST(SavedQueries, ANewQueryAfterThreeIsSql004WithOnlyTheNonEmptyConditions) {
  TempDir home;
  const auto folder = home / "TFrmEmpleados";
  std::filesystem::create_directories(folder);
  for (const char* n : {"SQL001", "SQL002", "Mis activos"})
    std::ofstream(folder / (std::string(n) + ".qqb")) << "[SQL]\n";
  // Only ".qqb" files count as queries, so this one changes neither the names nor the next number.
  std::ofstream(folder / "notas.txt") << "not a query";
  SavedQueryFolder queries(folder);
  EXPECT_EQ(queries.Names(), (std::vector<std::string>{"Mis activos", "SQL001", "SQL002"}));
  EXPECT_EQ(queries.Count(), 3);
  // Three queries stand in the folder, so the new one takes 3 + 1 = 4, although "Mis activos" has
  // no number.
  EXPECT_EQ(queries.Add(Sample()), "SQL004");
  EXPECT_EQ(queries.Count(), 4);
  EXPECT_EQ(ReadSavedQuery(Slurp(folder / "SQL004.qqb")).conditions.size(), 3u);
  // The count numbers the next one even when a file of that name exists: it is never overwritten.
  std::ofstream(folder / "SQL005.qqb") << "[SQL]\nX=keep\n";
  EXPECT_EQ(queries.Add(Sample()), "SQL006");
  EXPECT_EQ(Slurp(folder / "SQL005.qqb"), "[SQL]\nX=keep\n");
}

TEST(SavedQueries, AddCreatesTheFolderAndLeavesNoTemporaryFile) {
  TempDir home;
  SavedQueryFolder queries(home / "Consultas" / "TFrmCargos");
  // Neither folder level exists yet; that counts as zero queries and is no error.
  EXPECT_EQ(queries.Count(), 0);
  EXPECT_EQ(queries.Add(Sample()), "SQL001");
  std::vector<std::string> files;
  // Lists every file whatever its extension, so a leftover from the atomic write would show up.
  for (const auto& e : std::filesystem::directory_iterator(home / "Consultas" / "TFrmCargos"))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"SQL001.qqb"});
}

TEST(SavedQueries, LoadRewritesAStoredLineBreakAsABlank) {
  TempDir home;
  std::filesystem::create_directories(home.Path());
  // Binary mode stores the lone carriage return exactly as written on every platform.
  std::ofstream(home / "SQL001.qqb", std::ios::binary) << "[SQL]\nSAL_BASI=> 5\rand SAL_BASI < 9\n";
  SavedQueryFolder queries(home.Path());
  EXPECT_EQ(queries.Load("SQL001").conditions[0].second, "> 5 and SAL_BASI < 9");
  // Load has written the cleaned text back to disk, and with it an empty [ORDER] section that the
  // stored file lacked.
  EXPECT_EQ(Slurp(home / "SQL001.qqb"), "[SQL]\nSAL_BASI=> 5 and SAL_BASI < 9\n[ORDER]\n");
}

TEST(SavedQueries, RenameRefusesPathsAndRelativeParts) {
  TempDir home;
  SavedQueryFolder queries(home.Path());
  queries.Add(Sample());
  for (const char* bad : {"../fuera", "a/b", "..", ".", "  ", "a\\b", "/etc/passwd", "x\ny"}) {
    EXPECT_THROW(queries.Rename("SQL001", bad), Error) << bad;
  }
  // None of the refused names may have moved the file or changed the list.
  EXPECT_EQ(queries.Names(), std::vector<std::string>{"SQL001"});
  // Blanks around the new name are trimmed, while inner blanks and accented letters stay.
  queries.Rename("SQL001", "  Activos de Bogotá ");
  EXPECT_EQ(queries.Names(), std::vector<std::string>{"Activos de Bogotá"});
  EXPECT_TRUE(std::filesystem::exists(home / "Activos de Bogotá.qqb"));
  // One query is left after the rename, so this one is numbered 1 + 1 and becomes SQL002. Renaming
  // it to a name in use must throw.
  queries.Add(Sample());
  EXPECT_THROW(queries.Rename("SQL002", "Activos de Bogotá"), Error);
}

TEST(SavedQueries, DeleteDropsTheItemOnlyWhenTheFileIsGone) {
  TempDir home;
  SavedQueryFolder queries(home.Path());
  queries.Add(Sample());
  queries.Add(Sample());
  EXPECT_TRUE(queries.Remove("SQL001"));
  EXPECT_EQ(queries.Names(), std::vector<std::string>{"SQL002"});
  EXPECT_EQ(queries.Count(), 1);
  // The file disappears behind the object's back, so Remove has nothing to delete: it returns
  // false and the name stays listed.
  std::filesystem::remove(home / "SQL002.qqb");
  EXPECT_FALSE(queries.Remove("SQL002"));
  EXPECT_EQ(queries.Names(), std::vector<std::string>{"SQL002"});
}

TEST(SavedQueries, FormFolderRefusesAClassNameThatIsNoPlainName) {
  EXPECT_THROW(SavedQueryFolder::ForForm("../TFrm"), Error);
  EXPECT_THROW(SavedQueryFolder::ForForm(""), Error);
  // Only the last path part is compared, since the parent folder is not fixed by the test.
  EXPECT_EQ(SavedQueryFolder::ForForm("TFrmEmpleados").filename(), "TFrmEmpleados");
}

}  // namespace
}  // namespace quorix
