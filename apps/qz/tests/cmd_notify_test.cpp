// qz notify on the demo database with a real SMTP server on loopback (STARTTLS, login, the
// certificate verified against the test's authority): the summary's rows are qz panel's rows,
// alerts come once per change, a mail that cannot be sent goes at the next run and only once,
// and the mail password shows nowhere.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "components/mail/tests/smtp_test_server.h"
#include "platform/file_io.h"
#include "platform/tests/temp_dir.h"
#include "qz_process.h"
#include "server/secrets.h"

namespace quorix::testing {
namespace {

using qz::testing::Outcome;
using qz::testing::RunQz;

// Drives qz notify from the subscription to the mail received. Each test gets its own database,
// settings file and SMTP server, while the certificate authority is shared by the suite. SetUp
// seals the mail password into the settings and seeds the demo data; the tests then subscribe
// DEMO, run Notify for a chosen day and look at what the server received. All qz calls go through
// Qz, which gathers their output so that it can be searched for the password.
const char* const kMailPassword = "buzon-secreto-7261";
// Three consecutive days, given to --as-of so that the results do not depend on the clock.
const char* const kDay1 = "2026-06-30T12:00:00";
const char* const kDay2 = "2026-07-01T12:00:00";
const char* const kDay3 = "2026-07-02T12:00:00";

// A loopback port nobody listens on: bound, read and closed again.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zero-initialised, so the port is 0 and the system picks a free one, which getsockname then
  // reads back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Drops a carriage return at the end of a line, so mail text with CRLF compares equal to what qz
// prints with LF. Blank lines are kept because MailRows needs them to find the end of the table.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    pos = end + 1;
  }
  return out;
}

// The rows of a mail's text part: the lines after the header, up to the blank line.
std::multiset<std::string> MailRows(const std::string& body) {
  const std::vector<std::string> lines = Lines(body);
  // A multiset ignores the order of the rows but still counts duplicates, so a row sent twice is
  // noticed.
  std::multiset<std::string> rows;
  bool in = false;
  for (const std::string& l : lines) {
    // The column headings start the table and are not a row themselves; whatever comes before them
    // is ignored.
    if (l.rfind("Tipo\t", 0) == 0) {
      in = true;
    } else if (in && l.empty()) {
      // Stops at the blank line, so the text after the table, such as the link, is not taken for
      // rows.
      break;
    } else if (in) {
      rows.insert(l);
    }
  }
  return rows;
}

// The database of a test: a SQLite file, or a database of its own on the PostgreSQL of
// QUORIX_TEST_PG.
enum class Backend { Sqlite, Postgres };

// Runs every test on both backends; the Postgres ones are skipped when no server is configured.
class QzNotify : public ::testing::TestWithParam<Backend> {
 protected:
  // One authority serves the suite: the SMTP servers present its certificate and the settings name
  // its CA file, which is how qz can verify the connection.
  static void SetUpTestSuite() { authority_ = new TestAuthority; }
  static void TearDownTestSuite() {
    delete authority_;
    authority_ = nullptr;
  }

  void SetUp() override {
    if (GetParam() == Backend::Postgres) {
      const char* pg = std::getenv("QUORIX_TEST_PG");
      if (!pg || !*pg) GTEST_SKIP() << "QUORIX_TEST_PG is not set";
      server_ = pg;
      // The random part keeps the databases of different tests and runs apart on a shared server.
      const std::string name = "qz_notify_" + RandomToken().substr(0, 12);
      ASSERT_EQ(RunProgram({"psql", "-q", server_, "-c", "CREATE DATABASE " + name}), 0);
      // The name is appended as a keyword, so QUORIX_TEST_PG has to be in the key=value form and
      // not a URI.
      db_ = server_ + " dbname=" + name;
    } else {
      db_ = (dir_ / "demo.db").string();
    }
    SmtpTestServer::Options o;
    o.security = SmtpTestServer::Security::StartTls;
    o.certFile = authority_->CertFile();
    o.keyFile = authority_->KeyFile();
    o.user = "quorix";
    o.password = kMailPassword;
    smtp_ = std::make_unique<SmtpTestServer>(o);
    // The settings are written twice. Sealing is given this file first, while sealedLine_ is still
    // empty; its output is then kept and the second writing adds it under [mail].
    WriteSettings(smtp_->Port());
    const Outcome sealed = Qz({"notify", "--seal-password", "--settings", Settings()},
                              std::string(kMailPassword) + "\n");
    ASSERT_EQ(sealed.status, 0) << sealed.err;
    sealedLine_ = sealed.out;
    WriteSettings(smtp_->Port());
    ASSERT_EQ(Qz({"seed", "--db", Db(), "--demo"}).status, 0);
  }

  // Rewrites the whole file, so a test can call it again to move qz to another port; the sealed
  // password line is carried over. The temporary stream is closed at the end of the statement,
  // before the next qz process starts.
  void WriteSettings(int port) {
    std::ofstream(Settings()) << "[server]\npassword_hash_cost = minimal\nlog_level = info\n"
                              << "[mail]\nmail_host = 127.0.0.1\nmail_port = " << port
                              << "\nmail_tls = starttls\nmail_ca_file = "
                              << authority_->CaFile().string()
                              << "\nmail_from = panel@quorix.test\nmail_user = quorix\n"
                              << "mail_web_address = https://quorix.test:8211\n"
                              << sealedLine_;
  }
  std::string Settings() const { return (dir_ / "appserver.ini").string(); }
  std::string Db() const { return db_; }

  Outcome Qz(std::vector<std::string> args, const std::string& input = {}) {
    Outcome o = RunQz(args,
                      {{"QUORIX_HOME", dir_.Path().string()},
                       {"QUORIX_SERVER_SETTINGS", Settings()},
                       {"QZ_PASSWORD", "quorix-demo"}},
                      input);
    // Both streams are kept, so the password check covers messages and logs as well as results.
    everything_ += o.out + o.err;
    return o;
  }
  Outcome Notify(const char* asOf) {
    return Qz({"notify", "--db", Db(), "--settings", Settings(), "--as-of", asOf});
  }
  // The assertion leaves just this helper; on failure the calling test is marked failed but goes
  // on.
  void Subscribe(const std::string& kind) {
    ASSERT_EQ(
        Qz({"subscribe", "add", "--db", Db(), "--user", "DEMO", "--company", "1", "--kind", kind})
            .status,
        0);
  }
  // Changes the data from outside qz with the backend's own command-line client, so the next
  // Notify meets it as an edit made between two runs.
  void Sql(const std::string& statement) {
    const std::vector<std::string> command =
        GetParam() == Backend::Postgres
            ? std::vector<std::string>{"psql", "-q", "-v", "ON_ERROR_STOP=1", db_, "-c", statement}
            : std::vector<std::string>{"sqlite3", db_, statement};
    ASSERT_EQ(RunProgram(command), 0) << statement;
  }

  static TestAuthority* authority_;
  testing_support::TempDir dir_;
  std::unique_ptr<SmtpTestServer> smtp_;
  std::string server_, db_;
  std::string sealedLine_;
  std::string everything_;  // every output of qz, for the password check
};
TestAuthority* QzNotify::authority_ = nullptr;

TEST_P(QzNotify, TheSummaryHoldsTheRowsOfQzPanelAndGoesOncePerDay) {
  Subscribe("summary");
  // The dry run prints the mail without sending it, and must not count as the day's summary: the
  // real run for the same day still has to send one.
  const Outcome dry =
      Qz({"notify", "--db", Db(), "--settings", Settings(), "--as-of", kDay1, "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(smtp_->Received().empty());

  const Outcome sent = Notify(kDay1);
  ASSERT_EQ(sent.status, 0) << sent.err;
  const Outcome panel =
      Qz({"panel", "--db", Db(), "--user", "DEMO", "--company", "1", "--online", "--as-of", kDay1});
  ASSERT_EQ(panel.status, 0) << panel.err;
  std::vector<std::string> panelLines = Lines(panel.out);
  // The first line of the panel holds the column headings and is skipped, so the panel must have
  // printed at least that line.
  const std::multiset<std::string> panelRows(panelLines.begin() + 1, panelLines.end());

  const std::vector<ReceivedMail> mails = smtp_->Received();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].envelopeTo, std::vector<std::string>{"demo@quorix.invalid"});
  EXPECT_EQ(MailRows(mails[0].body), panelRows);
  EXPECT_EQ(MailRows(dry.out), panelRows);
  EXPECT_NE(mails[0].body.find("https://quorix.test:8211/qcardo/indicadores?empresa=1"),
            std::string::npos);
  // The MIME structure is looked for in the raw message, the rows and the link in the body.
  EXPECT_NE(mails[0].raw.find("multipart/alternative"), std::string::npos);
  EXPECT_NE(mails[0].raw.find("text/html"), std::string::npos);

  // The same day again: nothing more; the next day: the next summary.
  ASSERT_EQ(Notify(kDay1).status, 0);
  // Received is not cleared between runs, so the counts add up: one after the repeat, two after
  // the next day.
  EXPECT_EQ(smtp_->Received().size(), 1u);
  ASSERT_EQ(Notify(kDay2).status, 0);
  EXPECT_EQ(smtp_->Received().size(), 2u);
  EXPECT_EQ(everything_.find(kMailPassword), std::string::npos);
  EXPECT_EQ(ReadFileIfExists(Settings()).value().find(kMailPassword), std::string::npos);
}

TEST_P(QzNotify, AlertsComeOncePerChangeOverThreeDays) {
  Subscribe("alerts");
  // Day 1: the rows below their minimum.
  ASSERT_EQ(Notify(kDay1).status, 0);
  ASSERT_EQ(smtp_->Received().size(), 1u);
  const std::multiset<std::string> first = MailRows(smtp_->Received()[0].body);
  ASSERT_FALSE(first.empty());
  // An alert row must carry R as a column of its own, hence the tabs around it.
  for (const std::string& row : first) EXPECT_NE(row.find("\tR\t"), std::string::npos) << row;
  // BRECHA_SAL has to be absent on the first day, or its arrival on the third would not show a
  // change.
  EXPECT_EQ(std::count_if(first.begin(), first.end(),
                          [](const std::string& r) { return r.find("BRECHA_SAL") != r.npos; }),
            0);

  // Day 2: nothing changed, nothing sent.
  ASSERT_EQ(Notify(kDay2).status, 0);
  EXPECT_EQ(smtp_->Received().size(), 1u);

  // Day 3: one row's goals move it below its minimum; that row alone, once.
  Sql("UPDATE IG_VARIA SET MET_MINI = 10, MET_SATI = 5 WHERE COD_VARI = 'BRECHA_SAL' AND "
      "COD_EMPR = 1");
  ASSERT_EQ(Notify(kDay3).status, 0);
  ASSERT_EQ(smtp_->Received().size(), 2u);
  // Index 1 is the second mail, the one from day 3, as day 2 added none.
  const std::multiset<std::string> third = MailRows(smtp_->Received()[1].body);
  ASSERT_EQ(third.size(), 1u);
  // rfind from position 0 gives 0 only when the row starts with this text.
  EXPECT_EQ(third.begin()->rfind("V\tBRECHA_SAL\t", 0), 0u) << *third.begin();
  EXPECT_NE(third.begin()->find("\t(V)"), std::string::npos) << *third.begin();
  // The same day once more: the row is still below its minimum, but the change has already been
  // told.
  ASSERT_EQ(Notify(kDay3).status, 0);
  EXPECT_EQ(smtp_->Received().size(), 2u);
}

TEST_P(QzNotify, AMailThatCannotBeSentGoesAtTheNextRunOnlyOnce) {
  Subscribe("summary");
  // A server that is not there, then one that refuses the recipient.
  WriteSettings(ClosedPort());
  EXPECT_EQ(Notify(kDay1).status, 2);
  WriteSettings(smtp_->Port());
  Sql("UPDATE GN_USUAR SET USU_MBOX = 'rechazado@quorix.test' WHERE COD_USUA = 'DEMO'");
  EXPECT_EQ(Notify(kDay1).status, 2);
  EXPECT_TRUE(smtp_->Received().empty());
  Sql("UPDATE GN_USUAR SET USU_MBOX = 'demo@quorix.test' WHERE COD_USUA = 'DEMO'");
  // The first of these runs delivers the pending summary and the second finds nothing left to
  // send, so exactly one mail arrives for the day.
  EXPECT_EQ(Notify(kDay1).status, 0);
  EXPECT_EQ(Notify(kDay1).status, 0);
  EXPECT_EQ(smtp_->Received().size(), 1u);
  EXPECT_NE(everything_.find("notify-failed"), std::string::npos);
  EXPECT_EQ(everything_.find(kMailPassword), std::string::npos);
}

// The subscription is made while DEMO still has the company and the right is taken away
// afterwards. The run must count this as normal, with status 0, a no-rights entry on standard
// error and no mail.
TEST_P(QzNotify, AUserWhoLostTheCompanyHearsNothing) {
  Subscribe("summary");
  ASSERT_EQ(Qz({"user", "revoke", "--db", Db(), "DEMO", "--company", "1"}).status, 0);
  const Outcome o = Notify(kDay1);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("no-rights"), std::string::npos) << o.err;
  EXPECT_TRUE(smtp_->Received().empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, QzNotify, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                           // These become the suffix of the test names, where GoogleTest accepts
                           // just letters, digits and underscores.
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace quorix::testing
