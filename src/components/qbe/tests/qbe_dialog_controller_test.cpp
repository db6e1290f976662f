// The dialog's decisions: search, operators, date picker, "Limpiar", sort list, employee page,
// acceptance with its message and question, and the saved queries.
#include "components/qbe/qbe_dialog_controller.h"

#include <gtest/gtest.h>

#include "components/qbe/qbe_operators.h"
#include "platform/scripted_prompt.h"
#include "platform/tests/temp_dir.h"

namespace quorix {
namespace {

// Drives the dialog's controller without any window, using four sample rows and a scripted prompt
// that records messages and gives prepared answers. Tests change conditions, sort entries, status
// boxes and filters, then call Aceptar and read the result from ConditionText. Aceptar may refuse
// with an error, ask a question or succeed, so an answer must be prepared before the call that
// asks. Saved queries are checked by opening a second controller on the same directory.
QbeDialogSettings Settings() {
  QbeDialogSettings s;
  // Each row holds the column, its label, a type letter and the condition. The row numbers used in
  // the tests are positions in this list.
  s.rows = {{"E.COD_EMPL", "Código Empleado", "I", ""},
            {"E.NOM_EMPL", "Nombre", "S", ""},
            {"E.FEC_NACI", "Fecha de Nacimiento", "D", ""},
            {"E.OBS_EMPL", "Observación", "M", ""}};
  s.tabEmpr = "E";
  s.dateFormat = "yyyy/mm/dd";
  return s;
}

class QbeDialog : public ::testing::Test {
 protected:
  ScriptedPrompt prompt;
};

TEST_F(QbeDialog, SearchFindsTheFirstDescriptionContainingTheTextIgnoringCase) {
  QbeDialogController d(Settings(), prompt);
  EXPECT_EQ(d.Search("nomb"), 1);
  EXPECT_EQ(d.Search("FECHA"), 2);
  EXPECT_EQ(d.Search("emple"), 0);
  EXPECT_EQ(d.Search("xyz"), -1);
  // Every label contains the empty text, yet the search reports no match for it and not row 0.
  EXPECT_EQ(d.Search(""), -1);
}

TEST_F(QbeDialog, OperatorsReplaceFromTheListAndAppendFromTheMenu) {
  QbeDialogController d(Settings(), prompt);
  // The numbers used below are positions in this list, so a change in its order breaks them: 3 is
  // ">= ", 9 is between, 11 is " or " and 12 is "EXPR( )".
  ASSERT_EQ(QbeOperators().size(), 14u);
  d.SetCondition(0, "5");
  d.ReplaceWithOperator(0, 3);
  EXPECT_EQ(d.Row(0).lStValoCampo, ">= ");
  d.AppendOperator(0, 11);
  // Two spaces remain because ">= " ends with one and " or " begins with one; appending does not
  // tidy them.
  EXPECT_EQ(d.Row(0).lStValoCampo, ">=  or ");
  // This form works on a text alone and returns the new text without touching any row.
  EXPECT_EQ(QbeDialogController::AppendOperator("x", 12), "xEXPR( )");
  d.AppendColumn(0);
  EXPECT_EQ(d.Row(0).lStValoCampo, ">=  or E.COD_EMPL");
  EXPECT_EQ(QbeOperatorCaption(QbeOperators()[9]).substr(0, 17), "x between a and b");
  EXPECT_NE(QbeOperatorCaption(QbeOperators()[9]).find("Entre"), std::string::npos);
}

TEST_F(QbeDialog, DateRowsShowTheFormatAndTakeThePickedDate) {
  QbeDialogController d(Settings(), prompt);
  EXPECT_TRUE(d.ShowsPlaceholder(2));
  // The placeholder exists only in the displayed text. The row's condition stays empty, so it
  // never counts as a filter.
  EXPECT_EQ(d.CellText(2), "yyyy/mm/dd");
  EXPECT_TRUE(d.OpensDatePicker(2));
  EXPECT_FALSE(d.OpensDatePicker(1));
  d.SetCondition(2, "yyyy/mm/dd");  // the placeholder typed back is no condition
  EXPECT_EQ(d.Row(2).lStValoCampo, "");
  // In an empty row the picked date is written bare; behind an operator such as between it is
  // added after a space and in quotes.
  d.PickDate(2, EncodeDate(2024, 3, 5));
  EXPECT_EQ(d.Row(2).lStValoCampo, "2024/03/05");
  d.SetCondition(2, "between");
  d.PickDate(2, EncodeDate(2024, 1, 1));
  EXPECT_EQ(d.Row(2).lStValoCampo, "between '2024/01/01'");
  d.SetDateFormat("dd/mm/yyyy");
  d.SetCondition(2, "");
  EXPECT_EQ(d.CellText(2), "dd/mm/yyyy");
  d.PickDate(2, EncodeDate(2024, 12, 31));
  EXPECT_EQ(d.Row(2).lStValoCampo, "31/12/2024");
  d.SetDateFormat("yyyy-mmm-dd");
  d.SetCondition(2, "");
  d.PickDate(2, EncodeDate(2024, 1, 9));
  // Format mmm gives the Spanish short month, so January becomes ene.
  EXPECT_EQ(d.Row(2).lStValoCampo, "2024-ene-09");
  EXPECT_THROW(d.SetDateFormat("dd.mm.yy"), Error);
}

TEST_F(QbeDialog, LimpiarClearsConditionsStatusAndFilters) {
  QbeDialogSettings s = Settings();
  s.permiteFiltro = true;
  // Each letter stands for one status box: A lights box 0 and J lights box 3.
  s.filters.FStValorIndicador = "AJ";
  s.filters.contractOn = true;
  s.filters.contract[0] = "AUX%";
  QbeDialogController d(std::move(s), prompt);
  EXPECT_TRUE(d.Status(0));
  EXPECT_TRUE(d.Status(3));
  d.SetCondition(1, "ana");
  d.Limpiar();
  EXPECT_EQ(d.Row(1).lStValoCampo, "");
  EXPECT_EQ(d.CellText(2), "yyyy/mm/dd");
  EXPECT_FALSE(d.Status(0));
  EXPECT_FALSE(d.Filters().contractOn);
  // Limpiar drops the filter texts as well as their switch, so turning the group on again does not
  // bring AUX% back.
  EXPECT_EQ(d.Filters().contract[0], "");
}

TEST_F(QbeDialog, SortListAddsOncePerColumnSwitchesMovesAndRemoves) {
  QbeDialogController d(Settings(), prompt);
  EXPECT_TRUE(d.Ordenar(1, false));
  // A column can be in the list only once. The second call returns false and leaves the first
  // direction, ASC, in place.
  EXPECT_FALSE(d.Ordenar(1, true));
  EXPECT_TRUE(d.Ordenar(0, true));
  EXPECT_EQ(d.SortList(), (std::vector<std::string>{"E.NOM_EMPL - ASC", "E.COD_EMPL - DESC"}));
  d.SetSortDirection(0, true);
  // The return value is the entry's new position: 1 moved by -1 gives 0.
  EXPECT_EQ(d.MoveSort(1, -1), 0);
  EXPECT_EQ(d.SortList(), (std::vector<std::string>{"E.COD_EMPL - DESC", "E.NOM_EMPL - DESC"}));
  d.RemoveSort(0);
  EXPECT_EQ(d.SortList(), std::vector<std::string>{"E.NOM_EMPL - DESC"});
  d.SetCondition(1, "an");
  prompt.Answer(true);
  ASSERT_TRUE(d.Aceptar());
  // Plain text on a string row becomes a comparison with like that ignores case, and the sort list
  // follows it as an order by.
  EXPECT_EQ(d.ConditionText(), " and UPPER(E.NOM_EMPL) like UPPER('an') order by E.NOM_EMPL DESC");
}

TEST_F(QbeDialog, RestingirRefusesAcceptingWithoutACondition) {
  QbeDialogSettings s = Settings();
  s.restingir = true;
  QbeDialogController d(std::move(s), prompt);
  // With restingir set, an empty form gets an error instead of the question about reading all
  // records.
  EXPECT_FALSE(d.Aceptar());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt.History()[0].text, "Query Restringido a Filtrar Siempre");
  d.SetCondition(0, "> 3");
  EXPECT_TRUE(d.Aceptar());
  // A condition that brings its own operator is joined to its column and put in parentheses; a
  // bare value such as 5 becomes "E.COD_EMPL = 5" without them.
  EXPECT_EQ(d.ConditionText(), " and (E.COD_EMPL > 3)");
}

TEST_F(QbeDialog, NoToTheQuestionKeepsTheDialogOpenWithTheConditionsUnchanged) {
  QbeDialogController d(Settings(), prompt);
  // Blanks alone count as no condition, so the question is asked, but a No must leave the typed
  // blanks as they are.
  d.SetCondition(1, "  ");
  prompt.Answer(false);
  EXPECT_FALSE(d.Aceptar());
  EXPECT_EQ(prompt.History().back().text, "Consulta Todos los Registros ?");
  EXPECT_EQ(d.Row(1).lStValoCampo, "  ");
  prompt.Answer(true);
  EXPECT_TRUE(d.Aceptar());
  EXPECT_EQ(d.ConditionText(), "");
}

TEST_F(QbeDialog, AFilterOrStatusNeedsNoQuestionAndTheEmptyGroupIsSwitchedOff) {
  QbeDialogSettings s = Settings();
  s.permiteFiltro = true;
  s.opensWhere = true;
  QbeDialogController d(std::move(s), prompt);
  // Box 2 is set before box 0, yet the indicator reads AP: the letters follow the order of the
  // boxes, not of the clicks.
  d.SetStatus(2, true);
  d.SetStatus(0, true);
  // The group is on but has no texts, so Aceptar turns it off. The status boxes alone make the
  // question unnecessary.
  d.Filters().personalOn = true;
  EXPECT_TRUE(d.Aceptar());
  EXPECT_TRUE(prompt.History().empty());
  EXPECT_EQ(d.Filters().FStValorIndicador, "AP");
  EXPECT_FALSE(d.Filters().personalOn);
}

TEST_F(QbeDialog, ARefusedConditionIsShownAndKeepsTheDialogOpen) {
  QbeDialogController d(Settings(), prompt);
  // The refusal comes from reading the condition on acceptance, not from SetCondition, and its
  // message names the row by label.
  d.SetCondition(0, "= 1 UNION SELECT COD_USUA FROM GN_USUAR");
  EXPECT_FALSE(d.Aceptar());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find("Código Empleado"), std::string::npos);
  EXPECT_NE(prompt.History()[0].text.find("UNION"), std::string::npos);
}

TEST_F(QbeDialog, TheOpenedWhereGoesToTheJoinWhenFiltersAreInUse) {
  QbeDialogSettings s = Settings();
  s.permiteFiltro = true;
  s.opensWhere = true;
  QbeDialogController d(s, prompt);
  d.SetCondition(0, "5");
  ASSERT_TRUE(d.Aceptar());
  EXPECT_EQ(d.ConditionText(), " where  E.COD_EMPL = 5");
  d.Filters().contractOn = true;
  d.Filters().contract[0] = "AUX%";
  // Accepting again rebuilds the text. With a contract filter in use the text begins with and, no
  // longer with where.
  ASSERT_TRUE(d.Aceptar());
  EXPECT_EQ(d.ConditionText(), " and E.COD_EMPL = 5");
}

// The first line holds the inputs, the second what must be visible for them.
struct Visibility {
  bool permiteFiltro, readsNmContr, readsBiEmple, employeeColumn;
  bool page, status, contract, personal;
};

class QbeDialogEmployeePage : public ::testing::TestWithParam<Visibility> {};

TEST_P(QbeDialogEmployeePage, FollowsTheBaseStatementAndTheColumns) {
  const Visibility& v = GetParam();
  QbeDialogSettings s = Settings();
  s.permiteFiltro = v.permiteFiltro;
  s.readsNmContr = v.readsNmContr;
  s.readsBiEmple = v.readsBiEmple;
  // Row 0 is E.COD_EMPL, the employee column the page depends on.
  if (!v.employeeColumn) s.rows.erase(s.rows.begin());
  ScriptedPrompt prompt;
  QbeDialogController d(std::move(s), prompt);
  EXPECT_EQ(d.EmployeePageVisible(), v.page);
  EXPECT_EQ(d.StatusBoxesVisible(), v.status);
  EXPECT_EQ(d.ContractGridVisible(), v.contract);
  EXPECT_EQ(d.PersonalGridVisible(), v.personal);
}

// The page needs both permiteFiltro and the employee column. Reading NM_CONTR hides the status
// boxes and the contract grid. Reading BI_EMPLE alone hides the personal grid, but when both
// tables are read that grid is shown.
INSTANTIATE_TEST_SUITE_P(
    Rules, QbeDialogEmployeePage,
    ::testing::Values(Visibility{false, false, false, true, false, false, false, false},
                      Visibility{true, false, false, true, true, true, true, true},
                      Visibility{true, false, true, true, true, true, true, false},
                      Visibility{true, true, false, false, true, false, false, true},
                      Visibility{true, true, true, true, true, false, false, true},
                      Visibility{true, false, false, false, false, false, false, false}));

TEST_F(QbeDialog, SavedQueriesRoundTripThroughTheDialog) {
  testing_support::TempDir home;
  QbeDialogSettings s = Settings();
  s.savedQueries = home / "TFrmEmpleados";
  {
    // The inner block ends this controller's life, so the one created after it can know the
    // queries only from the directory.
    QbeDialogController d(s, prompt);
    d.SetCondition(1, "an%");
    // The line break comes back as a space after saving and loading.
    d.SetCondition(0, "> 5\nand E.COD_EMPL < 9");
    d.Ordenar(1, true);
    d.NuevaConsulta();
    d.Limpiar();
    d.RemoveSort(0);
    d.SetCondition(3, "nota");
    d.NuevaConsulta();
    EXPECT_EQ(d.QueryNames(), (std::vector<std::string>{"SQL001", "SQL002"}));
    EXPECT_EQ(d.SelectedQuery(), 1);
  }
  QbeDialogController d(s, prompt);
  d.SetDateFormat("dd/mm/yyyy");
  d.SiguienteConsulta();  // none selected: the first
  EXPECT_EQ(d.SelectedQuery(), 0);
  EXPECT_EQ(d.Row(0).lStValoCampo, "> 5 and E.COD_EMPL < 9");
  EXPECT_EQ(d.Row(1).lStValoCampo, "an%");
  // Loading replaces the whole form: a row without a saved condition is emptied, not left with its
  // earlier text.
  EXPECT_EQ(d.Row(3).lStValoCampo, "");
  EXPECT_EQ(d.SortList(), std::vector<std::string>{"E.NOM_EMPL - DESC"});
  d.SiguienteConsulta();
  EXPECT_EQ(d.Row(1).lStValoCampo, "");
  EXPECT_EQ(d.Row(3).lStValoCampo, "nota");
  EXPECT_TRUE(d.SortList().empty());
  d.AnteriorConsulta();
  EXPECT_EQ(d.SelectedQuery(), 0);
  // A name with path parts is refused with a message, and the query keeps its old name.
  EXPECT_FALSE(d.Renombrar(0, "../SQL"));
  EXPECT_EQ(prompt.History().size(), 1u);
  EXPECT_TRUE(d.Renombrar(0, "Mis empleados"));
  EXPECT_EQ(d.QueryNames(), (std::vector<std::string>{"Mis empleados", "SQL002"}));
  EXPECT_TRUE(d.BorrarConsulta(1));
  EXPECT_EQ(d.QueryNames(), std::vector<std::string>{"Mis empleados"});
}

}  // namespace
}  // namespace quorix
