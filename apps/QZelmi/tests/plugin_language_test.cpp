// The session of a user in English, through the plug-in as the menu runs it, with qz-idiox
// serving the definitions the demo ships: the maintenance windows, the dialogs a person opens from
// them and Qt's own buttons speak English; a Spanish user's Qt buttons are Spanish.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <set>

#include "framework/language/idiox_soap.h"
#include "idiox_service.h"
#include "plugin_host.h"
#include "server/database.h"
#include "server/demo_data.h"
#include "server/server_settings.h"
#include "session/hand_offs.h"
#include "testing/session_home.h"

namespace quorix::testing_support {
namespace {

// Every text a person reads on a window: its title, its menus and actions, its buttons, labels
// and hints, and the headers of its grids.
std::set<std::string> TextsOf(QWidget& window) {
  std::set<std::string> texts{window.windowTitle().toStdString()};
  const auto add = [&texts](const QString& t) {
    if (!t.trimmed().isEmpty()) texts.insert(t.toStdString());
  };
  for (QAction* a : window.findChildren<QAction*>()) add(a->text()), add(a->toolTip());
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
    add(b->text()), add(b->toolTip());
  for (QLabel* l : window.findChildren<QLabel*>()) add(l->text());
  for (QWidget* w : window.findChildren<QWidget*>()) add(w->toolTip());
  for (QTableView* v : window.findChildren<QTableView*>())
    if (v->model())
      for (int c = 0; c < v->model()->columnCount(); ++c)
        add(v->model()->headerData(c, Qt::Horizontal).toString());
  return texts;
}

class PluginLanguage : public testing::Test {
 protected:
  void SetUp() override {
    // The demo's data and users, DEMOEN in English.
    std::unique_ptr<quorix::Database> db = OpenDatabase(home_.Database().string());
    for (const char* table : {"GN_UEMPR", "GN_EMPRE"})
      db->Execute(std::string("DELETE FROM ") + table);
    DemoOptions options;
    options.password = SessionHome::kPassword;
    options.hashCost = HashCost::Minimal;
    SeedDemo(*db, ServerSettings{}, options);
    service_ = std::make_unique<IdioxService>(QUORIX_SOURCE_DIR "/apps/qz-idiox/definitions");
    const int port = service_->Start("127.0.0.1", 0);
    db->Execute("UPDATE GN_WEBSE SET WES_URLU = 'http://127.0.0.1:" + std::to_string(port) +
                idiox::kServicePath + "'");
  }
  uintptr_t Open(const std::string& window, const std::string& user) {
    const int32_t handle = WriteHandOffs("QZelmi", user);
    return host_.OpenFormW(window,
                           {"QZelmi", "BRIDGE", "menu", "localhost", user, SessionHome::kPassword,
                            "1CSSSSSSSSS" + std::to_string(handle), "", "1.0;2024-01-02"});
  }

  SessionHome home_;
  std::unique_ptr<IdioxService> service_;
  PluginHost host_;
};

// Hands each window opened modally over `form` to `read` once, on a turn of the event loop, and
// closes it.
class NestedWindows {
 public:
  NestedWindows(QWidget& form, std::function<void(QDialog&)> read) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [&form, read] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == &form) return;
      read(*dialog);
      dialog->reject();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

// What a person reads on the variables window of `user` and on the query and preview windows
// opened from its toolbar with the mouse.
struct Seen {
  std::set<std::string> window, query;
  std::string previewTitle;
  std::set<std::string> previewActions;  // Qt's own texts of the print preview
};

class PluginLanguageSeen : public PluginLanguage {
 protected:
  Seen OpenVariables(const std::string& user) {
    Seen seen;
    host_.OnWindow = [&seen](QDialog& window) {
      if (window.objectName() != "frmIgVaria") return true;
      seen.window = TextsOf(window);
      NestedWindows nested(window, [&seen](QDialog& dialog) {
        if (qobject_cast<QPrintPreviewDialog*>(&dialog)) {
          seen.previewTitle = dialog.windowTitle().toStdString();
          for (QAction* a : dialog.findChildren<QAction*>())
            if (!a->text().isEmpty()) seen.previewActions.insert(a->text().toStdString());
        } else {
          seen.query = TextsOf(dialog);
        }
      });
      for (const char* button : {"DBQbe1", "spbPreview"}) {
        QToolButton* b = window.findChild<QToolButton*>(button);
        EXPECT_NE(b, nullptr) << button;
        if (b) QTest::mouseClick(b, Qt::LeftButton);
      }
      return true;
    };
    EXPECT_NE(Open("frmIgVaria", user), 0u);
    host_.Unload();
    EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
    return seen;
  }
};

bool Has(const std::set<std::string>& texts, const std::string& text) {
  return texts.count(text) == 1;
}

TEST_F(PluginLanguageSeen, AnEnglishUsersWindowItsDialogsAndQtsOwnTextsAreEnglish) {
  const Seen seen = OpenVariables("DEMOEN");
  for (const char* text : {"Management Variables", "&File", "Query By Example", "Print Preview",
                           "Code", "Minimum Goal", "Satisfactory Goal"})
    EXPECT_TRUE(Has(seen.window, text)) << text;
  for (const char* text : {"Variables de Gestión", "&Archivo", "Código", "Meta Mínima"})
    EXPECT_FALSE(Has(seen.window, text)) << text;
  for (const char* text : {"New Query", "Apply Filters", "OK", "Cancel"})
    EXPECT_TRUE(Has(seen.query, text)) << text;
  EXPECT_FALSE(Has(seen.query, "Nueva Consulta"));
  EXPECT_EQ(seen.previewTitle, "Print Preview");
  EXPECT_TRUE(Has(seen.previewActions, "Next page"));
}

TEST_F(PluginLanguageSeen, ASpanishUsersWindowAndQtsOwnTextsAreSpanish) {
  const Seen seen = OpenVariables("DEMO");
  for (const char* text : {"Variables de Gestión", "&Archivo", "Código", "Meta Mínima"})
    EXPECT_TRUE(Has(seen.window, text)) << text;
  EXPECT_TRUE(Has(seen.query, "Nueva Consulta"));
  EXPECT_EQ(seen.previewTitle, "Vista Previa");
  EXPECT_TRUE(Has(seen.previewActions, "Página siguiente"));
  EXPECT_FALSE(Has(seen.previewActions, "Next page"));
}

// The panel of an English user: what it sets while it runs (the mode button, the values label,
// the grid's headers) is English too, before and after a click on the mode button.
TEST_F(PluginLanguage, TheTextsAnEnglishUsersPanelSetsWhileItRunsAreEnglish) {
  std::vector<std::string> said;
  bool driven = false;
  host_.OnWindow = [&](QDialog& panel) {
    auto* label = panel.findChild<QLabel*>("LblValores");
    auto* grid = panel.findChild<QTableWidget*>();
    auto* mode = panel.findChild<QWidget*>("xpBtnOnLine");
    if (!label || !grid || !mode) return true;
    if (label->text().isEmpty() || !panel.findChild<QProgressBar*>("PBCarga")->isHidden())
      return false;  // still loading
    if (driven) return true;
    driven = true;
    const auto read = [&] {
      said.push_back(mode->property("Caption").toString().toStdString() + "|" +
                     label->text().toStdString());
    };
    read();
    said.push_back(grid->horizontalHeaderItem(1)
                       ? grid->horizontalHeaderItem(1)->text().toStdString()
                       : grid->item(0, 1)->text().toStdString());
    QTest::mouseClick(mode, Qt::LeftButton, Qt::NoModifier, mode->rect().center());
    read();
    return true;
  };
  const int32_t handle = WriteHandOffs("QZelmi", "DEMOEN");
  host_.LoadW({"QZelmi", "BRIDGE", "menu", "localhost", "DEMOEN", SessionHome::kPassword,
               "1DSSSSSSSSS" + std::to_string(handle), "", "1.0;2024-12-01"});
  host_.Unload();
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  EXPECT_EQ(said,
            (std::vector<std::string>{"Online|History values", "MG", "History|Online values"}));
}

}  // namespace
}  // namespace quorix::testing_support
