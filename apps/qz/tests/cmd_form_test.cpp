// qz form against the window itself: on a seeded demo database the command prints the grid the
// maintenance window shows (titles and display texts, row by row, with the same criteria),
// refuses a criteria the condition reader refuses, and renders the window to a PNG.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractItemModel>
#include <QImage>
#include <filesystem>
#include <memory>

#include "client_login.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "components/ui/q_quorix_dbgrid.h"
#include "framework/logic/window_grid.h"
#include "framework/ui/frm_defined_window.h"
#include "platform/scripted_prompt.h"
#include "qz_process.h"
#include "session/application.h"

namespace quorix {
namespace {

using qz::testing::Outcome;
using qz::testing::RunQz;

// Compares what the qz process prints with the grid of the same window built inside the test
// process. The suite seeds one demo database in a temporary directory, and both sides read it with
// the same QUORIX_HOME, user, company and criteria. WindowLines turns the in-process grid into
// tab-separated lines and Lines cuts the printed text the same way, so the two can be compared
// whole. The tests share that database and therefore must not change it.
class QzForm : public ::testing::Test {
 protected:
  // Runs once for the suite, since seeding the demo data is needed by all the tests and altered by
  // none.
  static void SetUpTestSuite() {
    // mkdtemp replaces the XXXXXX inside this buffer, so the template has to be a mutable string.
    // The result is copied into dir_ before the buffer goes away.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qz-form-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    ::setenv("QUORIX_HOME", dir_.c_str(), 1);
    db_ = (std::filesystem::path(dir_) / "demo.sqlite").string();
    const Outcome seeded = RunQz({"seed", "--db", db_, "--demo"}, Env());
    ASSERT_EQ(seeded.status, 0) << seeded.err;
  }
  static void TearDownTestSuite() {
    // With an error_code, a directory that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static qz::testing::Env Env() { return {{"QUORIX_HOME", dir_}, {"QZ_PASSWORD", "quorix-demo"}}; }
  // A final newline adds no empty line: "a\nb\n" gives a and b. A last line without a newline is
  // kept as well, because substr cuts the oversized count at the end of the text.
  static std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < out.size();) {
      const size_t end = out.find('\n', pos);
      lines.push_back(out.substr(pos, end - pos));
      pos = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
  }
  // The grid of the window opened in `company` as DEMO, narrowed by `criteria`, as TSV lines.
  std::vector<std::string> WindowLines(const char* name, const std::string& criteria,
                                       int company = 1) {
    // Declared before the connection and the form so that it is destroyed after both of them.
    std::unique_ptr<ApplicationServer> local;
    SDCOMConnection connection("DCOMCnction");
    const std::string kind = qz::ConnectClient(connection, db_, "", "", local);
    const Variant answer =
        qz::LoginClient(connection, "DEMO", "quorix-demo", company, kind, "test");
    Application().Reset();
    Application().SetPrompt(&prompt_);
    TfrmDefinedWindow form(*FindWindowDefinition(name));
    form.IniciarSobre(connection, answer, "DEMO", std::to_string(company), "", kind);
    // Empty criteria means the grid is taken just as the window opens, without a query.
    if (!criteria.empty()) QueryWithCriteria(form.DBQbe1(), criteria);
    const QAbstractItemModel* model = form.DBGFrm()->model();
    // Element 0 is the heading line, filled below; the records follow it from element 1.
    std::vector<std::string> lines(1);
    for (int c = 0; c < model->columnCount(); ++c)
      lines[0] += (c ? "\t" : "") + model->headerData(c, Qt::Horizontal).toString().toStdString();
    for (int r = 0; r < model->rowCount(); ++r) {
      std::string line;
      for (int c = 0; c < model->columnCount(); ++c)
        line += (c ? "\t" : "") + model->index(r, c).data().toString().toStdString();
      lines.push_back(line);
    }
    // Opening and querying the window must not have asked the user anything; a message here would
    // mean that the grid was not reached in the normal way.
    EXPECT_TRUE(prompt_.History().empty());
    return lines;
  }

  static inline std::string dir_, db_;
  ScriptedPrompt prompt_;
};

TEST_F(QzForm, PrintsTheGridOfTheWindowWithTheSameCriteria) {
  const std::pair<const char*, const char*> cases[] = {
      {"frmIgVaria", "COD_VARI LIKE 'C%' OR MET_SATI > 0"},
      {"frmIgIndic", ""},
      {"frmBiEmple", "UPPER(NOM_EMPL) LIKE 'A%'"},
      {"frmNmContr", "SAL_BASI BETWEEN 3000000 AND 4000000"},
  };
  for (const auto& [name, criteria] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"form", name, "--db", db_, "--user", "DEMO", "--company", "1"};
    // The option is left out for empty criteria, matching the query that WindowLines skips.
    if (*criteria) args.insert(args.end(), {"--criteria", criteria});
    const Outcome printed = RunQz(args, Env());
    ASSERT_EQ(printed.status, 0) << printed.err;
    const std::vector<std::string> expected = WindowLines(name, criteria);
    // More than two lines means the headings and at least two records, so the comparison below
    // cannot pass on two empty grids.
    EXPECT_GT(expected.size(), 2u);
    EXPECT_EQ(Lines(printed.out), expected);
  }
}

TEST_F(QzForm, TheAuditorsGridHasTheAuditColumnsAsHisWindowHas) {
  // DEMO is an auditor (type "A") in company 3.
  const Outcome printed =
      RunQz({"form", "frmIgVaria", "--db", db_, "--user", "DEMO", "--company", "3"}, Env());
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::vector<std::string> expected = WindowLines("frmIgVaria", "", 3);
  // The headings and at least one record; the assertion also guards the reads of expected[0].
  ASSERT_GT(expected.size(), 1u);
  for (const char* audit : {"ACT_USUA", "ACT_HORA", "ACT_ESTA"})
    EXPECT_NE(expected[0].find(audit), std::string::npos) << expected[0];
  EXPECT_EQ(Lines(printed.out), expected);
}

TEST_F(QzForm, RefusesACriteriaTheConditionReaderRefuses) {
  // The text begins with a valid condition, so the refusal has to come at the semicolon, which the
  // message must quote.
  const Outcome refused = RunQz({"form", "frmIgVaria", "--db", db_, "--user", "DEMO", "--company",
                                 "1", "--criteria", "1=1; DELETE FROM IG_VARIA"},
                                Env());
  EXPECT_NE(refused.status, 0);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("Condición no permitida en el campo \"criteria\" cerca de \";\""),
            std::string::npos)
      << refused.err;
  // A window name that is not defined must fail too; just the status is checked.
  EXPECT_NE(
      RunQz({"form", "frmNoExiste", "--db", db_, "--user", "DEMO", "--company", "1"}, Env()).status,
      0);
}

TEST_F(QzForm, RendersTheWindowToAPng) {
  const std::string png = (std::filesystem::path(dir_) / "variables.png").string();
  const Outcome rendered = RunQz({"form", "frmIgVaria", "--db", db_, "--user", "DEMO", "--company",
                                  "1", "--criteria", "COD_VARI = 'EMP_ACTIVOS'", "--png", png},
                                 Env());
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  // With --png the grid is not printed, so standard output stays empty.
  EXPECT_EQ(rendered.out, "");
  QImage image(QString::fromStdString(png));
  // QImage does not throw on a missing or unreadable file, it is simply null.
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1100, 640));
  // The engine panel in the SQLite colour, bottom right; the grid's selected row in the
  // selection colour of the window's palette.
  int teal = 0;
  // Counts the pixels of exactly this colour in the bottom right corner, 30 wide and 22 high, 660
  // in all. Asking for more than 20 leaves room for text and borders drawn over the panel.
  for (int y = image.height() - 22; y < image.height(); ++y)
    for (int x = image.width() - 30; x < image.width(); ++x)
      teal += image.pixelColor(x, y) == QColor(0, 128, 128);
  EXPECT_GT(teal, 20);
}

}  // namespace
}  // namespace quorix
