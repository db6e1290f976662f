// Whole sessions through the plug-in's load entry points, as the menu runs them: the in-process
// server on a seeded database, the menu's hand-offs, and the real panel window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "plugin_host.h"
#include "server/database.h"
#include "session/hand_offs.h"
#include "testing/session_home.h"

namespace quorix::testing_support {
namespace {

// Answers, while it lives, the windows opened modally over `form` as a person would: each
// message box with "Sí", each other window handed to `drive` on every turn of the event loop
// while it is the modal one. Each window is written down once in `seen` ("box:" + text, or name
// ":" + title), the real error window of an exception too, so that nothing is left waiting.
// Buttons that ask a question must be clicked queued, so that a later turn can answer it.
class ModalAnswers {
 public:
  ModalAnswers(QWidget& form, std::vector<std::string>& seen, std::function<void(QDialog&)> drive)
      : seen_(seen) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, &form, drive] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == &form) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen_.push_back("box:" + box->text().toStdString());
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
          yes->click();
        else
          box->accept();
        return;
      }
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (!dialog) return;
      if (!dialog->property("seen").toBool()) {
        dialog->setProperty("seen", true);
        seen_.push_back(dialog->objectName().toStdString() + ":" +
                        dialog->windowTitle().toStdString());
      }
      drive(*dialog);
    });
    timer_.start();
  }

 private:
  std::vector<std::string>& seen_;
  QTimer timer_;
};

class PluginSession : public testing::Test {
 protected:
  std::array<std::string, 9> Arguments(const std::string& launch,
                                       const std::string& password = SessionHome::kPassword) {
    return {"QZelmi", "BRIDGE", "menu", "localhost", "ANA", password, launch, "", "1.0;2024-01-02"};
  }
  static std::string Launch(const std::string& company, int32_t handle) {
    return company + "DSSSSSSSSS" + std::to_string(handle);
  }
  uintptr_t Load(bool wide, const std::array<std::string, 9>& args) {
    return wide ? host_.LoadW(args) : host_.LoadBstr(args);
  }

  SessionHome home_;
  PluginHost host_;
};

TEST_F(PluginSession, BothLoadEntryPointsRunTheSessionUpToThePanel) {
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "QOpLoadDllW" : "QOpLoadDll");
    const int32_t handle = WriteHandOffs("QZelmi", "ANA");
    const uintptr_t window = Load(wide, Arguments(Launch("2", handle)));
    EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
    ASSERT_EQ(host_.Panels().size(), 1u);
    EXPECT_EQ(host_.Panels()[0].companies,
              (std::vector<std::string>{"Andes Servicios S.A.", "Pacífico Logística"}));
    EXPECT_EQ(host_.Panels()[0].selected, 1);
    EXPECT_NE(window, 0u);
    host_.Unload();
    host_.Forget();
  }
}

TEST_F(PluginSession, TheVariablesWindowOpensByNameInTheSessionOfTheMenu) {
  // Two variables of the launch's company and one of another: the grid shows the launch's two.
  OpenDatabase(home_.Database().string())
      ->Execute(
          "INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI) VALUES (2, 'VENTAS', 'Ventas'), "
          "(2, 'COSTOS', 'Costos'), (1, 'OTRA', 'De la empresa 1')");
  const int32_t handle = WriteHandOffs("QZelmi", "ANA");
  const uintptr_t window = host_.OpenFormW("frmIgVaria", Arguments(Launch("2", handle)));
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  ASSERT_EQ(host_.Panels().size(), 1u);
  EXPECT_EQ(host_.Panels()[0].objectName, "frmIgVaria");
  EXPECT_EQ(host_.Panels()[0].companies,
            (std::vector<std::string>{"Andes Servicios S.A.", "Pacífico Logística"}));
  EXPECT_EQ(host_.Panels()[0].selected, 1);
  EXPECT_EQ(host_.Panels()[0].gridRows, 2);
  EXPECT_NE(window, 0u);
  host_.Unload();
}

TEST_F(PluginSession, EveryWindowOfTheCatalogueOpensByName) {
  for (const char* name : {"frmIgVaria", "frmIgIndic", "frmBiEmple", "frmNmContr"}) {
    SCOPED_TRACE(name);
    const int32_t handle = WriteHandOffs("QZelmi", "ANA");
    EXPECT_NE(host_.OpenFormW(name, Arguments(Launch("1", handle))), 0u);
    EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
    ASSERT_EQ(host_.Panels().size(), 1u);
    EXPECT_EQ(host_.Panels()[0].objectName, name);
    EXPECT_EQ(host_.Panels()[0].selected, 0);
    host_.Unload();
    host_.Forget();
  }
}

TEST_F(PluginSession, AVariableEditedInItsWindowShowsChangedInThePanel) {
  {
    std::unique_ptr<Database> db = OpenDatabase(home_.Database().string());
    db->Execute("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, VAR_MENU, TIP_VARI) VALUES "
                "(2, 'VENTAS', 'Ventas del mes', 'S', 'F')");
    db->Execute("INSERT INTO IG_PINDM (COD_EMPR, COD_VAIN, COD_USUA, TIP_PERM) VALUES "
                "(2, 'VENTAS', 'ANA', 'V')");
  }
  // In the variables window: the form view, the name typed over, the record posted.
  host_.OnWindow = [](QDialog& window) {
    auto* name = window.findChild<QLineEdit*>("DBEditNOM_VARI");
    if (window.objectName() != "frmIgVaria" || !name) return true;
    window.findChild<QToolButton*>("SpeedButton1")->click();
    window.findChild<QToolButton*>("QNvgdrFrm6")->click();  // edit
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Ventas netas");
    QTest::keyClick(name, Qt::Key_Return);
    window.findChild<QToolButton*>("QNvgdrFrm7")->click();  // post
    return true;
  };
  host_.OpenFormW("frmIgVaria", Arguments(Launch("2", WriteHandOffs("QZelmi", "ANA"))));
  host_.Unload();
  ASSERT_TRUE(host_.Messages().empty()) << host_.Messages().front();

  // The panel opened again: once its grid is loaded, the variable's row carries the new name.
  bool found = false;
  host_.OnWindow = [&found](QDialog& window) {
    auto* grid = window.findChild<QTableWidget*>();
    if (!grid) return true;
    if (grid->rowCount() == 0 || !grid->item(0, 0)) return false;
    for (int r = 0; r < grid->rowCount(); ++r)
      for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->item(r, c) && grid->item(r, c)->text().contains("Ventas netas")) found = true;
    return true;
  };
  host_.LoadW(Arguments(Launch("2", WriteHandOffs("QZelmi", "ANA"))));
  host_.Unload();
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  EXPECT_TRUE(found);
}

// The variables window as a person uses it: a goal typed and posted with the toolbar's button
// without leaving the field, then a name typed and the window closed with Esc, answered "Sí"
// to saving it. Both reach the database.
TEST_F(PluginSession, TheVariablesWindowKeepsWhatIsTypedWhenPostingOrClosingWithoutLeaving) {
  {
    std::unique_ptr<Database> db = OpenDatabase(home_.Database().string());
    db->Execute("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
                "(2, 'VENTAS', 'Ventas del mes', 40)");
  }
  std::vector<std::string> seen;
  host_.OnWindow = [&seen](QDialog& window) {
    auto* goal = window.findChild<QLineEdit*>("DBEditMET_SATI");
    auto* name = window.findChild<QLineEdit*>("DBEditNOM_VARI");
    if (window.objectName() != "frmIgVaria" || !goal || !name) return true;
    QTest::mouseClick(window.findChild<QToolButton*>("SpeedButton1"), Qt::LeftButton);  // form
    QTest::mouseClick(window.findChild<QToolButton*>("QNvgdrFrm6"), Qt::LeftButton);    // edit
    goal->setFocus();
    goal->selectAll();
    QTest::keyClicks(goal, "9.5");
    QTest::mouseClick(window.findChild<QToolButton*>("QNvgdrFrm7"), Qt::LeftButton);  // post
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Ventas netas");
    ModalAnswers answers(window, seen, [](QDialog&) {});
    QTest::keyClick(name, Qt::Key_Escape);
    return true;
  };
  host_.OpenFormW("frmIgVaria", Arguments(Launch("2", WriteHandOffs("QZelmi", "ANA"))));
  host_.Unload();
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0],
            "box:El registro tiene cambios sin guardar.\n¿Desea guardarlos antes de cerrar la "
            "ventana?");
  std::unique_ptr<Database> db = OpenDatabase(home_.Database().string());
  const auto rows =
      db->Query("SELECT MET_SATI, NOM_VARI FROM IG_VARIA WHERE COD_VARI = 'VENTAS'").rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0][0].AsDouble(), 9.5);
  EXPECT_EQ(rows[0][1].AsString(), "Ventas netas");
}

// The chart library, found beside the plug-in: a chart of the variables generated from the tools
// menu and saved, the graph list rebuilt with it, the saved graph opened from its row, deleted.
TEST_F(PluginSession, TheVariablesWindowChartsItsRowsThroughTheChartLibrary) {
  {
    std::unique_ptr<Database> db = OpenDatabase(home_.Database().string());
    db->Execute("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
                "(2, 'VENTAS', 'Ventas', 40), (2, 'COSTOS', 'Costos', 25)");
  }
  std::vector<std::string> seen;
  std::vector<QStringList> lists;
  host_.OnWindow = [&](QDialog& window) {
    if (window.objectName() != "frmIgVaria") return true;
    ModalAnswers answers(window, seen, [](QDialog& dialog) {
      // A dialog is answered once: its button's click is queued, and the timer may fire again
      // before the click has closed it.
      if (dialog.property("answered").toBool()) return;
      dialog.setProperty("answered", true);
      auto* name = dialog.findChild<QLineEdit*>("EdtNombre");
      if (dialog.objectName() == "FrmGraficaDinamica" && name && name->isVisible()) {
        auto* label = dialog.findChild<QComboBox*>("CmbEtiqueta");
        label->setCurrentIndex(label->findText("Nombre"));
        auto* values = dialog.findChild<QListWidget*>("LstValores");
        values->findItems("Meta Satisfactoria", Qt::MatchExactly)
            .value(0)
            ->setCheckState(Qt::Checked);
        name->setText("Metas");
        QMetaObject::invokeMethod(dialog.findChild<QPushButton*>("BtnGuardar"), "click",
                                  Qt::QueuedConnection);
      } else if (dialog.objectName() == "FrmEliminarGraficas") {
        dialog.findChild<QListWidget*>("LstGraficas")->item(0)->setCheckState(Qt::Checked);
        QMetaObject::invokeMethod(dialog.findChild<QPushButton*>("BtnEliminar"), "click",
                                  Qt::QueuedConnection);
      } else {
        dialog.reject();
      }
    });
    QMenu* graphs = window.findChild<QMenu*>("MnuGraficas");
    auto captions = [graphs] {
      QStringList out;
      for (QAction* a : graphs->actions())
        if (!a->isSeparator()) out << a->text();
      return out;
    };
    window.findChild<QAction*>("MnuGraficasInsertar")->trigger();
    lists.push_back(captions());
    graphs->actions().back()->trigger();  // the saved graph's row
    window.findChild<QAction*>("MnuGraficasEliminar")->trigger();
    lists.push_back(captions());
    return true;
  };
  host_.OpenFormW("frmIgVaria", Arguments(Launch("2", WriteHandOffs("QZelmi", "ANA"))));
  host_.Unload();
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"FrmGraficaDinamica:Gráficas", "FrmGraficaDinamica:Metas",
                                      "FrmEliminarGraficas:Eliminar Gráficas",
                                      "box:¿Desea eliminar las gráficas marcadas?"}));
  const QStringList fixed = {"&Insertar", "&Eliminar", "E&ditar"};
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0], fixed + QStringList{"&1 Metas"});
  EXPECT_EQ(lists[1], fixed);
}

// The dynamic reports, through the plug-in: "Reportes Dinámicos" on the toolbar, a report of
// every field generated and saved, the "&Reportes" submenu rebuilt with it, and its row running
// the saved report on the window's rows into the preview.
TEST_F(PluginSession, TheVariablesWindowRunsASavedReportFromItsReportsRow) {
  {
    std::unique_ptr<Database> db = OpenDatabase(home_.Database().string());
    db->Execute("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI) VALUES "
                "(2, 'VENTAS', 'Ventas', 40), (2, 'COSTOS', 'Costos', 25)");
  }
  std::vector<std::string> seen;
  QStringList items;
  int pages = -1;
  host_.OnWindow = [&](QDialog& window) {
    if (window.objectName() != "frmIgVaria") return true;
    const std::string question = "box:Desea Guardar Este Diseño de Reporte?";
    ModalAnswers answers(window, seen, [&](QDialog& dialog) {
      if (auto* save = dialog.findChild<QPushButton*>("guardar")) {
        if (!dialog.property("answered").toBool()) {
          // Three fields chosen, the report generated and saved as "Metas".
          dialog.setProperty("answered", true);
          QListWidget* available = dialog.findChildren<QListWidget*>().value(0);
          for (int i = 0; i < 3 && i < available->count(); ++i)
            available->item(i)->setSelected(true);
          dialog.findChild<QLineEdit*>()->setText("Metas");
          for (QPushButton* button : {dialog.findChild<QPushButton*>("chooseOne"),
                                      dialog.findChild<QPushButton*>("generar"), save})
            QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        } else if (!seen.empty() && seen.back() == question) {
          dialog.reject();  // the save question was answered
        }
      } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) {
        pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        preview->reject();
      } else {
        dialog.reject();
      }
    });
    window.findChild<QToolButton*>("SpdBttnReportes")->click();
    QMenu* reports = window.findChild<QMenu*>("MnuReportes");
    for (QAction* a : reports->actions())
      if (!a->isSeparator()) items << a->text();
    reports->actions().back()->trigger();  // the saved report's row
    return true;
  };
  host_.OpenFormW("frmIgVaria", Arguments(Launch("2", WriteHandOffs("QZelmi", "ANA"))));
  host_.Unload();
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  // The report window, its save question, the preview of the saved report.
  EXPECT_EQ(seen, (std::vector<std::string>{":Quorix - Variables de Gestión",
                                            "box:Desea Guardar Este Diseño de Reporte?",
                                            ":Vista Previa"}));
  EXPECT_EQ(items, (QStringList{"&Insertar", "&Eliminar", "E&ditar", "&1 Metas"}));
  EXPECT_EQ(pages, 1);
}

TEST_F(PluginSession, ALoadAfterAnUnloadStartsFromTheBeginning) {
  home_.ServerSettings(/*requireHandOff=*/true);
  const int32_t handle = WriteHandOffs("QZelmi", "ANA");
  host_.LoadW(Arguments(Launch("1", handle)));
  ASSERT_EQ(host_.Panels().size(), 1u);
  host_.Unload();
  host_.Forget();

  // The hand-offs were used by the first load.
  EXPECT_EQ(host_.LoadW(Arguments(Launch("1", handle))), 0u);
  EXPECT_TRUE(host_.Panels().empty());
  ASSERT_EQ(host_.Messages().size(), 1u);
  EXPECT_EQ(host_.Messages()[0],
            "QZelmi|No ha ejecutado el programa a través del Menú QUORIX HCM o el tiempo de "
            "sesión ha sido superado.");
  host_.Unload();
  host_.Forget();

  const int32_t again = WriteHandOffs("QZelmi", "ANA");
  host_.LoadBstr(Arguments(Launch("2", again)));
  ASSERT_EQ(host_.Panels().size(), 1u);
  EXPECT_EQ(host_.Panels()[0].selected, 1);
  host_.Unload();
}

TEST_F(PluginSession, ARefusedLoginShowsTheServersReasonAndNoPasswordIsWrittenAnywhere) {
  const std::string wrong = "Otra-Clave-9182";
  // Everything the plug-in writes to stderr on the way goes to a file that is searched too.
  const std::filesystem::path log = home_.Path() / "stderr.log";
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  ::close(fd);

  const int32_t handle = WriteHandOffs("QZelmi", "ANA");
  host_.LoadW(Arguments(Launch("1", handle), wrong));
  host_.Unload();
  host_.LoadW(Arguments(Launch("1", WriteHandOffs("QZelmi", "ANA"))));
  host_.Unload();

  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);

  ASSERT_FALSE(host_.Messages().empty());
  EXPECT_EQ(host_.Messages()[0], "QZelmi|Error al iniciar sesión: Usuario o clave no válidos");
  EXPECT_EQ(host_.Panels().size(), 1u);
  for (const std::string& secret : {wrong, std::string(SessionHome::kPassword)}) {
    EXPECT_FALSE(home_.AnyFileHolds(secret)) << secret;
    for (const std::string& m : host_.Messages()) EXPECT_EQ(m.find(secret), std::string::npos);
  }
}

}  // namespace
}  // namespace quorix::testing_support
