// Data entry in the catalogue's windows the way a person does it, on the real application
// server: a value typed into a grid cell or a form-view edit is saved by every way of posting,
// closing with an edit in progress asks first, a refused record says why and its cancel leaves
// what the database holds, the record count follows every change, and numbers are typed with
// the session's separators.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "components/ui/q_quorix_dbgrid.h"
#include "data/dcom_connection.h"
#include "framework/master/master_controller.h"
#include "framework/ui/frm_defined_window.h"
#include "platform/recording_progress.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"
#include "testing/test_backend.h"
#include "widgets/ui/db_edit.h"

namespace quorix::testing {
namespace {

constexpr FormatSettings kPeriodDecimals{'.', ',', '/', ':'};
constexpr FormatSettings kCommaDecimals{',', '.', '/', ':'};

class QZ_SUITE(DataEntry) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, MET_SATI, MET_MINI) VALUES "
         "(1, 'VENTAS', 'Ventas del mes', 100, 10), (1, 'COSTOS', 'Costos del mes', 80, 8), "
         "(2, 'PLANTA', 'Planta', 5, 1), (2, 'ROTACION', 'Rotación', 3, 1)");
    Application().Reset();
    Application().SetPrompt(&prompt_);
    Application().SetProgress(&progress_);
    connection_.SetTransport([this](const SDCOMConnection&) { return Connect(); });
  }
  void TearDown() override {
    form_.reset();
    connection_.Close();
    Application().Reset();
    ServerTest::TearDown();
  }
  // The variables window, by its name, for ANA in `company` with these separators, active.
  TfrmDefinedWindow& Open(const FormatSettings& settings, int company = 1) {
    form_.reset();
    connection_.Close();
    Application().SetNumberSettings(settings);
    connection_.Open();
    std::string error;
    EXPECT_EQ(Login(connection_.AppServer(), "ANA", "clave-ana-1", company, &answer_, &error), 0)
        << error;
    form_ = std::make_unique<TfrmDefinedWindow>(*FindWindowDefinition("frmIgVaria"));
    form_->IniciarSobre(connection_, answer_, "ANA", std::to_string(company), "", "BRIDGE");
    form_->show();
    QApplication::setActiveWindow(form_.get());
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return *form_;
  }

  QToolButton* Button(const char* name) { return form_->findChild<QToolButton*>(name); }
  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  void Navigator(NavigatorButton b) {
    Click(Button(("QNvgdrFrm" + std::to_string(static_cast<int>(b))).c_str()));
  }
  TDBEdit* Edit(const char* field) { return form_->findChild<TDBEdit*>(QString("DBEdit") + field); }
  // The form view, the record in edit, `text` typed over the field's edit.
  void TypeInForm(const char* field, const char* text) {
    if (!form_->FormViewShown()) Click(Button("SpeedButton1"));  // "Forma / Tabla"
    Navigator(NavigatorButton::Edit);
    TDBEdit* edit = Edit(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  int Column(const QString& title) {
    const QAbstractItemModel* m = form_->DBGFrm()->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == title) return c;
    return -1;
  }
  // A click on the cell of `row` under `title` (unless it is the current one already: a click
  // there would wait for a double click), then `text` typed into it (the first key opens its
  // editor).
  QLineEdit* TypeInGrid(int row, const char* title, const QString& text) {
    TQuorixDBgrid* grid = form_->DBGFrm();
    const QModelIndex cell = grid->model()->index(row, Column(QString::fromUtf8(title)));
    if (grid->currentIndex() != cell)
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClicks(grid, text.left(1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor) QTest::keyClicks(editor, text.mid(1));
    return editor;
  }
  // Enter in `w`; a grid's editor hands its text over on the event loop's next turn.
  void PressEnter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  QString Cell(int row, const char* title) {
    return form_->DBGFrm()->model()->index(row, Column(QString::fromUtf8(title))).data().toString();
  }
  Variant Stored(const char* column, const char* code) {
    const auto rows =
        Rows(connection_.AppServer(),
             std::string("SELECT ") + column + " FROM IG_VARIA WHERE COD_VARI = '" + code + "'");
    return rows.empty() ? Variant() : rows.at(0).at(0);
  }
  int StoredCount(int company) {
    return static_cast<int>(
        Rows(connection_.AppServer(),
             "SELECT COD_VARI FROM IG_VARIA WHERE COD_EMPR = " + std::to_string(company))
            .size());
  }
  QString RecordCount() { return form_->StatusPanel("pnlVacio")->text(); }
  SClientDataSet& Query() { return form_->MainQuery(); }

  ScriptedPrompt prompt_;
  RecordingProgress progress_;
  SDCOMConnection connection_;
  Variant answer_;
  std::unique_ptr<TfrmDefinedWindow> form_;
};

// ---- every way of posting takes the open editor's text

TEST_P(QZ_SUITE(DataEntry), TheTypedValueIsSavedWithoutLeavingTheField) {
  enum class How { PostButton, Enter, NextButton };
  struct Way {
    const char* name;
    bool grid;  // typed into a grid cell, else into the form view's edit
    How how;
    const char* typed;
  };
  for (const Way& way : {Way{"grid, post button", true, How::PostButton, "9.5"},
                         Way{"grid, Enter", true, How::Enter, "19.5"},
                         Way{"form view, post button", false, How::PostButton, "29.5"},
                         Way{"form view, Enter", false, How::Enter, "39.5"},
                         Way{"form view, the navigator's next", false, How::NextButton, "49.5"}}) {
    SCOPED_TRACE(way.name);
    Open(kPeriodDecimals);
    // COSTOS is the first row.
    QWidget* typedInto = nullptr;
    if (way.grid) {
      typedInto = TypeInGrid(0, "Meta Satisfactoria", way.typed);
      ASSERT_NE(typedInto, nullptr);
    } else {
      TypeInForm("MET_SATI", way.typed);
      typedInto = Edit("MET_SATI");
    }
    switch (way.how) {  // without leaving the field
      case How::PostButton: Navigator(NavigatorButton::Post); break;
      case How::Enter: PressEnter(typedInto); break;
      case How::NextButton: Navigator(NavigatorButton::Next); break;
    }

    EXPECT_EQ(Query().State(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(Stored("MET_SATI", "COSTOS").AsDouble(), std::stod(way.typed));
    EXPECT_EQ(Cell(0, "Meta Satisfactoria"), way.typed);
    if (way.how != How::NextButton && !way.grid) {
      EXPECT_EQ(Edit("MET_SATI")->text(), way.typed);
    }
    EXPECT_TRUE(prompt_.History().empty());
  }
}

TEST_P(QZ_SUITE(DataEntry), MovingToAnotherRowSavesTheCellBeingTyped) {
  Open(kPeriodDecimals);
  ASSERT_NE(TypeInGrid(0, "Meta Mínima", "7.25"), nullptr);
  TQuorixDBgrid* grid = form_->DBGFrm();
  const QModelIndex below = grid->model()->index(1, Column("Nombre"));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(below).center());
  EXPECT_EQ(Query().State(), DataSetState::Browse);
  EXPECT_DOUBLE_EQ(Stored("MET_MINI", "COSTOS").AsDouble(), 7.25);
  EXPECT_EQ(grid->currentIndex().row(), 1);
}

// ---- closing with an edit in progress

TEST_P(QZ_SUITE(DataEntry), EscWithAnUnsavedEditAsksAndStaysDiscardsOrSaves) {
  Open(kPeriodDecimals);
  TypeInForm("NOM_VARI", "Costos fijos");
  // "Cancelar": the window stays, the edit as typed.
  prompt_.Answer(PromptAnswer::Cancel);
  QTest::keyClick(Edit("NOM_VARI"), Qt::Key_Escape);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].kind, ScriptedPrompt::Kind::YesNoCancel);
  EXPECT_EQ(prompt_.History()[0].text, MasterController::kPendingChangesQuestion);
  EXPECT_EQ(prompt_.History()[0].caption, "Variables de Gestión");
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(Edit("NOM_VARI")->text(), "Costos fijos");
  EXPECT_EQ(Query().State(), DataSetState::Edit);

  // "No": the edit is discarded and the window closes.
  prompt_.Answer(PromptAnswer::No);
  QTest::keyClick(Edit("NOM_VARI"), Qt::Key_Escape);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(Stored("NOM_VARI", "COSTOS").AsString(), "Costos del mes");
  EXPECT_EQ(prompt_.PendingAnswers(), 0u);
}

TEST_P(QZ_SUITE(DataEntry), TheCloseButtonAndTheHostSaveTheEditWhenAskedTo) {
  Open(kPeriodDecimals);
  ASSERT_NE(TypeInGrid(0, "Nombre", "Costos fijos"), nullptr);
  prompt_.Answer(PromptAnswer::Yes);
  form_->close();  // the title bar's close button, and the host's close
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(Stored("NOM_VARI", "COSTOS").AsString(), "Costos fijos");
  ASSERT_EQ(prompt_.History().size(), 1u);
  // Nothing pending: nothing asked.
  form_->show();
  form_->close();
  EXPECT_EQ(prompt_.History().size(), 1u);
}

// ---- a refused record, the cancel, the record count

TEST_P(QZ_SUITE(DataEntry), ARefusedRecordSaysWhyAndItsCancelLeavesWhatTheDatabaseHolds) {
  Open(kPeriodDecimals);
  EXPECT_EQ(RecordCount(), "2");
  Navigator(NavigatorButton::Insert);
  ASSERT_NE(TypeInGrid(Query().ActiveRow(), "Código", "COSTOS"), nullptr);
  Navigator(NavigatorButton::Post);
  ASSERT_EQ(prompt_.History().size(), 1u);
  const ScriptedPrompt::Asked& refusal = prompt_.History()[0];
  EXPECT_EQ(refusal.kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(refusal.caption, "Registro no adicionado");
  // The server's own message for the record, not the dataset's name or a class name.
  EXPECT_FALSE(refusal.text.empty());
  EXPECT_EQ(refusal.text.find("QryIgVaria"), std::string::npos) << refusal.text;
  EXPECT_EQ(refusal.text.find("quorix::"), std::string::npos) << refusal.text;
  // The record stays open to be corrected.
  EXPECT_EQ(Query().State(), DataSetState::Edit);
  EXPECT_EQ(Query().FieldByName("COD_VARI").AsString(), "COSTOS");

  Navigator(NavigatorButton::Cancel);
  EXPECT_EQ(Query().State(), DataSetState::Browse);
  EXPECT_EQ(form_->DBGFrm()->model()->rowCount(), StoredCount(1));
  EXPECT_EQ(form_->DBGFrm()->model()->rowCount(), 2);
  EXPECT_EQ(RecordCount(), "2");
  EXPECT_EQ(Cell(0, "Código"), "COSTOS");
  EXPECT_EQ(Cell(0, "Nombre"), "Costos del mes");
  EXPECT_EQ(prompt_.History().size(), 1u);
}

TEST_P(QZ_SUITE(DataEntry), ACorrectedRecordIsSavedOnceRefused) {
  Open(kPeriodDecimals);
  Navigator(NavigatorButton::Insert);
  QLineEdit* code = TypeInGrid(Query().ActiveRow(), "Código", "VENTAS");
  ASSERT_NE(code, nullptr);
  PressEnter(code);
  ASSERT_EQ(prompt_.History().size(), 1u);
  // The person types the code again, a new one, and posts.
  ASSERT_NE(TypeInGrid(Query().ActiveRow(), "Código", "MARGEN"), nullptr);
  Navigator(NavigatorButton::Post);
  EXPECT_EQ(Query().State(), DataSetState::Browse);
  EXPECT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(Stored("COD_EMPR", "MARGEN").AsInteger(), 1);
  EXPECT_EQ(StoredCount(1), 3);
  EXPECT_EQ(form_->DBGFrm()->model()->rowCount(), 3);
  EXPECT_EQ(RecordCount(), "3");
}

TEST_P(QZ_SUITE(DataEntry), TheRecordCountFollowsInsertsDeletesAndGroupDeletes) {
  Open(kPeriodDecimals, 2);  // ANA may delete in groups in company 2
  EXPECT_EQ(RecordCount(), "2");
  Navigator(NavigatorButton::Insert);
  ASSERT_NE(TypeInGrid(Query().ActiveRow(), "Código", "NUEVA"), nullptr);
  Navigator(NavigatorButton::Post);
  EXPECT_EQ(RecordCount(), "3");
  EXPECT_EQ(StoredCount(2), 3);

  prompt_.Answer(true);  // "Eliminar Registro ?"
  Navigator(NavigatorButton::Delete);
  EXPECT_EQ(RecordCount(), "2");
  EXPECT_EQ(StoredCount(2), 2);

  prompt_.Answer(true);  // "Realmente Desea Borrar Toda La Selección ?"
  QMenu* group = nullptr;
  for (QMenu* m : form_->MMnFrm()->findChildren<QMenu*>())
    if (m->title() == "Borrado en Grupo") group = m;
  ASSERT_NE(group, nullptr);
  group->actions()[0]->trigger();  // "Log Registro"
  EXPECT_EQ(StoredCount(2), 0);
  EXPECT_EQ(RecordCount(), "0");
  EXPECT_EQ(prompt_.PendingAnswers(), 0u);
}

// ---- numbers with the session's separators

TEST_P(QZ_SUITE(DataEntry), NumbersAreTypedWithTheSessionsSeparators) {
  Open(kCommaDecimals);
  EXPECT_EQ(Edit("MET_SATI")->text(), "80");
  TypeInForm("MET_SATI", "8,5");
  Edit("MET_MINI")->setFocus();
  Edit("MET_MINI")->selectAll();
  QTest::keyClicks(Edit("MET_MINI"), "1.300.000");
  Navigator(NavigatorButton::Post);
  EXPECT_DOUBLE_EQ(Stored("MET_SATI", "COSTOS").AsDouble(), 8.5);
  EXPECT_DOUBLE_EQ(Stored("MET_MINI", "COSTOS").AsDouble(), 1300000);
  EXPECT_EQ(Edit("MET_SATI")->text(), "8,5");

  // In the grid: VENTAS, the second row.
  Click(Button("SpeedButton1"));
  QLineEdit* cell = TypeInGrid(1, "Meta Satisfactoria", "1.300.000,25");
  ASSERT_NE(cell, nullptr);
  PressEnter(cell);
  EXPECT_DOUBLE_EQ(Stored("MET_SATI", "VENTAS").AsDouble(), 1300000.25);
  EXPECT_TRUE(prompt_.History().empty());
}

TEST_P(QZ_SUITE(DataEntry), ATextThatIsNoNumberIsRefusedNamingTheFieldAndNothingIsPosted) {
  Open(kCommaDecimals);
  TypeInForm("MET_SATI", "abc");
  Navigator(NavigatorButton::Post);
  ASSERT_EQ(prompt_.History().size(), 1u);
  EXPECT_EQ(prompt_.History()[0].kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt_.History()[0].text,
            "El valor \"abc\" no es un número válido para el campo \"Meta Satisfactoria\".");
  EXPECT_EQ(prompt_.History()[0].caption, "Variables de Gestión");
  EXPECT_EQ(Query().State(), DataSetState::Edit);
  EXPECT_EQ(Edit("MET_SATI")->text(), "abc");
  EXPECT_DOUBLE_EQ(Stored("MET_SATI", "COSTOS").AsDouble(), 80);

  // In the grid, a number grouped wrongly for these separators.
  Navigator(NavigatorButton::Cancel);
  Click(Button("SpeedButton1"));
  QLineEdit* cell = TypeInGrid(1, "Meta Satisfactoria", "1.30");
  ASSERT_NE(cell, nullptr);
  PressEnter(cell);
  ASSERT_EQ(prompt_.History().size(), 2u);
  EXPECT_EQ(prompt_.History()[1].text,
            "El valor \"1.30\" no es un número válido para el campo \"Meta Satisfactoria\".");
  EXPECT_EQ(prompt_.History()[1].caption, "Variables de Gestión");
  EXPECT_DOUBLE_EQ(Stored("MET_SATI", "VENTAS").AsDouble(), 100);
}

#define QZ_OVER_BRIDGE(suite) \
  INSTANTIATE_TEST_SUITE_P(Over, suite, ::testing::Values(Transport::Bridge), TransportName)
QZ_OVER_BRIDGE(QZ_SUITE(DataEntry));

}  // namespace
}  // namespace quorix::testing
