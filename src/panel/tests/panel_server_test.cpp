// The panel on the real application server (in-process bridge, SQLite demo database).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <map>

#include "fake_panel_source.h"
#include "panel/logic/panel_controller.h"
#include "panel/logic/panel_rules.h"
#include "panel/ui/frm_zelmi.h"
#include "panel/ui/panel_grid.h"
#include "panel_server_fixture.h"
#include "platform/error.h"
#include "server/database.h"
#include "server/demo_data.h"
#include "widgets/ui/qx_cmb_codigo.h"

#include <set>

namespace quorix {
namespace {

using testing::PanelServer;
using testing::RecordingView;

// Compares what the panel shows with rows read straight from the same database file. Each Query
// opens its own connection, so it sees what the server has committed and not the panel's state.
class PanelOnServer : public testing::PanelServerSuite {
 protected:
  // Direct reads of the database, outside the panel.
  std::vector<std::vector<Variant>> Query(const std::string& sql,
                                          const std::vector<Variant>& params = {}) {
    return OpenDatabase(server_->Path())->Query(sql, params).rows;
  }
};

TEST_F(PanelOnServer, HistoryLoadShowsThePermittedRowsWithTheirHistory) {
  PanelServer::Session s = server_->Open(1);
  RecordingView view;
  PanelController panel(*s.source, view, NumberFormat());
  panel.FormShow();
  EXPECT_FALSE(panel.OnLine());

  // Counts the demo user's permissions that point to an existing variable or indicator with its
  // menu flag at 'S', which is the condition the panel's own statements apply through a join.
  const auto permitidas = Query(
      "SELECT COUNT(*) FROM IG_PINDM B WHERE B.COD_EMPR = 1 AND upper(B.COD_USUA) = 'DEMO' AND "
      "((B.TIP_PERM = 'V' AND EXISTS (SELECT 1 FROM IG_VARIA A WHERE A.COD_EMPR = 1 AND "
      "A.COD_VARI = B.COD_VAIN AND A.VAR_MENU = 'S')) OR (B.TIP_PERM = 'I' AND EXISTS (SELECT 1 "
      "FROM IG_INDIC A WHERE A.COD_EMPR = 1 AND A.COD_INDI = B.COD_VAIN AND A.IND_MENU = 'S')))");
  ASSERT_EQ(static_cast<int64_t>(view.filas.size()), permitidas[0][0].AsInt64());
  // Guards against an almost empty demo, where the checks below would pass without proving much.
  ASSERT_GT(view.filas.size(), 10u);

  // Every row's values are its two latest history values up to the anchor date.
  const NumberFormat f;
  std::map<std::string, int> codes;
  for (const TDato& d : panel.Modelo().FArDatos()) {
    const bool variable = d.TipIndi == "V";
    const auto rows =
        Query(variable ? "SELECT VAL_VARI FROM IG_HVARI WHERE COD_EMPR = 1 AND COD_VARI = ? AND "
                         "FEC_FINA <= ? ORDER BY FEC_FINA DESC"
                       : "SELECT VAL_VALH FROM IG_HISTO WHERE COD_EMPR = 1 AND COD_INDI = ? AND "
                         "FEC_FINA <= ? ORDER BY FEC_FINA DESC",
              {Variant(d.CodIndi), Variant(DemoAnchorDate())});
    // A missing or null latest value counts as 0, as the panel shows it.
    const Variant latest = rows.empty() || rows[0][0].IsNull() ? Variant(0.0) : rows[0][0];
    // The previous value is 0 when the latest is missing or null, or when there is just one row. A
    // second row that holds null stays null, which is why null is checked separately below.
    const Variant before =
        rows.empty() || rows[0][0].IsNull() || rows.size() < 2 ? Variant(0.0) : rows[1][0];
    EXPECT_DOUBLE_EQ(d.ValActu.AsDouble(), latest.AsDouble()) << d.CodIndi;
    if (before.IsNull()) {
      EXPECT_TRUE(d.ValAnte.IsNull()) << d.CodIndi;
    } else {
      EXPECT_DOUBLE_EQ(d.ValAnte.AsDouble(), before.AsDouble()) << d.CodIndi;
    }
    // Counts the rows of each comparison code for the check after the loop.
    ++codes[d.IndComp];
  }
  // The demo company shows every comparison code.
  for (const char* c : {"PA", "PD", "PI", "NA", "ND", "NI", "U"}) {
    EXPECT_GT(codes[c], 0) << c;
  }
}

TEST_F(PanelOnServer, OnlineShowComputesThenEmptiesItsSnapshot) {
  // The second argument makes the host's fourth parameter "ONLINE", so the show runs the
  // calculation before it loads.
  PanelServer::Session s = server_->Open(1, true);
  RecordingView view;
  PanelController panel(*s.source, view, NumberFormat());
  panel.FormShow();
  EXPECT_TRUE(panel.OnLine());
  ASSERT_FALSE(view.filas.empty());
  int computed = 0;
  for (const TDato& d : panel.Modelo().FArDatos()) computed += !d.ValActu.IsNull();
  EXPECT_GT(computed, 0) << "the current values come from the calculation run";
  // The snapshot rows live in the server's per-session table behind the IG_HISTT view.
  const std::string snapshot = "SELECT COUNT(*) FROM IG_HISTT_SES";
  EXPECT_EQ(Query(snapshot)[0][0].AsInt64(), 0) << "the snapshot was deleted after the load";
  // With the snapshot gone the online value reads as null, while the model keeps what it loaded
  // before the deletion.
  EXPECT_TRUE(s.source->GetValorOnLine("V", panel.Modelo().FArDatos()[0].CodIndi, "U").IsNull());
  // A refresh in online mode runs the calculation again and leaves its rows until the next show.
  panel.xpButton2Click();
  EXPECT_GT(Query(snapshot)[0][0].AsInt64(), 0);
  panel.FormClose();
}

// The load reads every row's values ahead in one query per table; what the panel shows must be
// what the statements of each row show. (The tie, null and missing-history cases are in the
// engine's tests.)
TEST_F(PanelOnServer, ValuesReadAheadShowWhatThePerRowStatementsShow) {
  // Turns off the reading ahead by making BeginLoad do nothing, so each value comes from its own
  // statement. Everything else is inherited and the results can be compared cell by cell.
  class PerRowSource : public DtmZelmiPanelSource {
   public:
    using DtmZelmiPanelSource::DtmZelmiPanelSource;
    void BeginLoad(bool) override {}
  };
  for (const bool online : {false, true}) {
    for (const int company : {1, 2, 3}) {
      // Two logins, because the snapshot is kept per session: with a shared one, the first panel's
      // show would delete the rows that the second still has to read.
      PanelServer::Session fast = server_->Open(company, online);
      PanelServer::Session slow = server_->Open(company, online);
      // Uses the same module and application as the slow session, with the same parameter rule as
      // in Open, so the way of reading is the sole difference.
      PerRowSource perRow(*slow.dtm, *slow.app, "QZelmi", [online](int index) {
        return index == 4 && online ? std::string("ONLINE") : std::string();
      });
      RecordingView fastView, slowView;
      PanelController fastPanel(*fast.source, fastView, NumberFormat());
      PanelController slowPanel(perRow, slowView, NumberFormat());
      fastPanel.FormShow();
      slowPanel.FormShow();
      const auto& a = fastPanel.Modelo().FArDatos();
      const auto& b = slowPanel.Modelo().FArDatos();
      // The sizes must match before the loop indexes both lists with the same position.
      ASSERT_EQ(a.size(), b.size());
      ASSERT_FALSE(a.empty());
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].CodIndi, b[i].CodIndi);
        EXPECT_EQ(a[i].ValActu, b[i].ValActu) << a[i].CodIndi;
        EXPECT_EQ(a[i].ValAnte, b[i].ValAnte) << a[i].CodIndi;
        EXPECT_EQ(a[i].IndComp, b[i].IndComp) << a[i].CodIndi;
        EXPECT_EQ(a[i].IndEsta, b[i].IndEsta) << a[i].CodIndi;
      }
      // Also compares the formatted texts and the order of the rows as the view received them.
      EXPECT_EQ(fastView.filas, slowView.filas) << "company " << company << " online " << online;
    }
  }
}

// The rows of a grid, whatever their order (rows of equal comparison codes come in any order).
std::multiset<FilaGrilla> Filas(const std::vector<FilaGrilla>& filas) {
  return {filas.begin(), filas.end()};
}

// After a change of company the panel shows, row by row, what a panel opened in that company
// shows: the online run computes the new company's variables, its procedures included.
TEST_F(PanelOnServer, CompanyChangeShowsWhatThePanelOfTheOtherCompanyShows) {
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "history");
    PanelServer::Session s = server_->Open(1, online);
    RecordingView view;
    PanelController panel(*s.source, view, NumberFormat());
    panel.FormShow();
    const auto first = view.filas;
    panel.CBEmpresasChange("2");
    EXPECT_EQ(s.dtm->CodEmpr(), 2);
    EXPECT_NE(view.filas, first);

    PanelServer::Session other = server_->Open(2, online);
    RecordingView otherView;
    PanelController otherPanel(*other.source, otherView, NumberFormat());
    otherPanel.FormShow();
    EXPECT_EQ(Filas(view.filas), Filas(otherView.filas));

    // And back: the first company's figures again, not the other's under its name.
    panel.CBEmpresasChange("1");
    EXPECT_EQ(Filas(view.filas), Filas(first));
  }
}

// A company the user has no rights to is refused by the server; the panel stays where it was.
TEST_F(PanelOnServer, ACompanyWithoutRightsLeavesTheCurrentCompany) {
  PanelServer::Session s = server_->Open(1);
  RecordingView view;
  PanelController panel(*s.source, view, NumberFormat());
  panel.FormShow();
  EXPECT_THROW(panel.CBEmpresasChange("9"), Error);
  EXPECT_EQ(s.app->Tag(), 1);
}

TEST_F(PanelOnServer, TheWindowShowsTheDemoCompany) {
  PanelServer::Session s = server_->Open(1);
  TFrmZelmi form(*s.source);
  // The item carries the shown name and the company code as text, the form in which
  // CBEmpresasChange takes it.
  form.CBEmpresas()->AddItem("Andes Servicios S.A.", "1");
  form.CBEmpresas()->setCurrentIndex(0);
  form.show();
  // Delivers the pending window events before the grid is read.
  QCoreApplication::processEvents();
  EXPECT_GT(form.SGVaria()->RowCount(), 10);
  QImage shot(form.size(), QImage::Format_ARGB32);
  // Starts transparent and clips to the window's mask, so the corners outside its shape stay
  // transparent in the picture.
  shot.fill(Qt::transparent);
  QPainter p(&shot);
  p.setClipRegion(form.mask());
  p.drawImage(0, 0, form.grab().toImage());
  // The painter must be finished before the image it paints on is saved.
  p.end();
  shot.save("/tmp/panel_demo.png");
  form.close();
}

}  // namespace
}  // namespace quorix
