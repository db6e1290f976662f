/*
 * Exercises the panel's controller without a window: the fake source supplies rows, values and
 * host parameters, and a recording view keeps what the controller writes. Tests load through
 * FormShow() or the click handlers, then check the view's rows and captions and the source's log
 * of calls and statements. The model keeps its sort direction from one load to the next, so the
 * number of loads decides the row order. The tests near the end use Ejecutar(), which runs an
 * action at once when idle and holds it back while another is running.
 */
#include "panel/logic/panel_controller.h"

#include <gtest/gtest.h>

#include "fake_panel_source.h"
#include "panel/logic/panel_rules.h"
#include "platform/error.h"

namespace quorix {
namespace {

using testing::FakePanelSource;
using testing::RecordingView;

class PanelControllerTest : public ::testing::Test {
 protected:
  PanelControllerTest() {
    source.variables = {
        {"VENTAS", "Ventas", "P", 100.0, 200.0, "NM"},
        {"AUSENCIAS", "Ausencias", "N", 20.0, 10.0, Variant::Null()},
        {"PLANTILLA", "Plantilla", Variant::Null(), Variant::Null(), Variant::Null(), "RH"},
    };
    source.indicadores = {{"ROTACION", "Rotación", "N", 5.0, 2.0, {}}};
    // Keys ending in U hold the latest history value and those ending in A the one before. The
    // keys that begin with O are the snapshot's values, read in online mode: VENTAS is 150 after
    // 200 in the history and 260 online.
    source.valores = {
        {"V:VENTAS:U", 150.0},   {"V:VENTAS:A", 200.0},   {"V:AUSENCIAS:U", 15.0},
        {"V:AUSENCIAS:A", 12.0}, {"V:PLANTILLA:U", 80.0}, {"V:PLANTILLA:A", 80.0},
        {"I:ROTACION:U", 3.0},   {"I:ROTACION:A", 4.0},   {"OV:VENTAS", 260.0},
        {"OI:ROTACION", 1.0},
    };
  }

  std::vector<std::string> Columna(int c) const {
    std::vector<std::string> out;
    for (const FilaGrilla& f : view.filas) out.push_back(f[c]);
    return out;
  }

  FakePanelSource source;
  RecordingView view;
  // Declared last because it is built on the source and the view, which must exist before it and
  // outlive it.
  PanelController panel{source, view, NumberFormat()};
};

TEST_F(PanelControllerTest, HistoryLoadFillsTheGridSortedByComparisonCode) {
  panel.FormShow();
  EXPECT_FALSE(panel.OnLine());
  EXPECT_EQ(view.caption, "En Linea");
  EXPECT_EQ(view.valores, "Valores históricos");
  EXPECT_FALSE(view.cargaVisible);
  ASSERT_EQ(view.filas.size(), 4u);
  // Ascending comparison code: "NA", "ND", "PD", "U".
  EXPECT_EQ(Columna(5), (std::vector<std::string>{"NA", "ND", "PD", "U"}));
  EXPECT_EQ(Columna(7), (std::vector<std::string>{"A", "R", "A", "Z"}));
  EXPECT_EQ(view.filas[0][0], TextoColumna0("V", "AUSENCIAS", "Ausencias"));
  EXPECT_EQ(view.filas[1][0], TextoColumna0("I", "ROTACION", "Rotación"));
  // VENTAS went from 200 to 150: (150 - 200) / 200 gives -25 per cent.
  EXPECT_EQ(view.filas[2][6], "-25");
  EXPECT_EQ(Columna(8), (std::vector<std::string>(4, "N")));
  EXPECT_EQ(Columna(9), (std::vector<std::string>{"", "", "NM", "RH"}));
  EXPECT_FALSE(view.graf) << "the first row is a variable";
  EXPECT_FALSE(view.comparar);
  EXPECT_EQ(view.maximo, 1) << "the progress bar restarts for the indicators";
  EXPECT_EQ(source.llamadas, (std::vector<std::string>{"EjecutarSQL:DELETE FROM IG_HISTT"}));
  EXPECT_EQ(source.sentencias[0], SentenciaVariables("ana", 1));
  EXPECT_EQ(source.sentencias[1], SentenciaIndicadores("ana", 1));
}

TEST_F(PanelControllerTest, OnlineHostRunsTheCalculationAndReadsTheSnapshot) {
  // The mode is read from index 4 of the list, where index 0 is not counted as a parameter.
  source.parametros = {"menu", "a", "b", "c", "ONLINE"};
  panel.FormShow();
  EXPECT_TRUE(panel.OnLine());
  EXPECT_EQ(view.caption, "Historicos");
  EXPECT_EQ(view.valores, "Valores en línea");
  // The run starts on an empty snapshot; the show empties it again after its load.
  EXPECT_EQ(source.llamadas,
            (std::vector<std::string>{"EjecutarSQL:DELETE FROM IG_HISTT", "CalcularDatos",
                                      "EjecutarSQL:DELETE FROM IG_HISTT"}));
  // VENTAS: current from the snapshot 260, previous the latest history 150.
  bool seen = false;
  for (const FilaGrilla& f : view.filas) {
    if (NombreColumna0(f[0]) != "Ventas") continue;
    seen = true;
    EXPECT_EQ(f[3], "150");
    EXPECT_EQ(f[4], "260");
    // From 150 to 260 is a rise, which is good for nature "P", and 260 is above the second target
    // of 200, hence "V".
    EXPECT_EQ(f[5], "PA");
    EXPECT_EQ(f[7], "V");
  }
  EXPECT_TRUE(seen);
}

TEST_F(PanelControllerTest, OnlyTheExactFourthParameterMeansOnline) {
  for (const char* p : {"online", "ONLINE ", ""}) {
    source.parametros = {"menu", "a", "b", "c", p};
    panel.FormShow();
    EXPECT_FALSE(panel.OnLine()) << p;
  }
  source.parametros = {"menu"};
  panel.FormShow();
  EXPECT_FALSE(panel.OnLine());
  for (const std::string& c : source.llamadas) EXPECT_NE(c, "CalcularDatos");
}

TEST_F(PanelControllerTest, TwoReloadsListTheRowsInOppositeOrders) {
  panel.FormShow();
  const std::vector<std::string> first = Columna(5);
  panel.xpButton2Click();  // the history reloaded
  std::vector<std::string> second = Columna(5);
  // The four codes differ, so turning the sort direction round gives the exact reverse.
  std::reverse(second.begin(), second.end());
  EXPECT_EQ(first, second);
  EXPECT_EQ(panel.Modelo().FTipoOrden(), 'D');
  panel.xpButton2Click();
  EXPECT_EQ(Columna(5), first);
}

// The current and previous values of the VENTAS row.
std::pair<std::string, std::string> Ventas(const RecordingView& view) {
  for (const FilaGrilla& f : view.filas)
    if (NombreColumna0(f[0]) == "Ventas") return {f[4], f[3]};
  return {};
}

TEST_F(PanelControllerTest, ModeButtonShowsTheHistoryThenRecalculatesTheOnlineValues) {
  source.parametros = {"menu", "a", "b", "c", "ONLINE"};
  panel.FormShow();
  EXPECT_EQ(Ventas(view), std::make_pair(std::string("260"), std::string("150")));
  source.llamadas.clear();

  panel.xpBtnOnLineClick();  // "Historicos": the latest two of the history, no run
  EXPECT_FALSE(panel.OnLine());
  EXPECT_EQ(Ventas(view), std::make_pair(std::string("150"), std::string("200")));
  EXPECT_TRUE(source.llamadas.empty());
  EXPECT_EQ(view.caption, "En Linea");
  EXPECT_EQ(view.valores, "Valores históricos");

  panel.xpBtnOnLineClick();  // "En Linea": a run on an empty snapshot, then its values
  EXPECT_TRUE(panel.OnLine());
  EXPECT_EQ(Ventas(view), std::make_pair(std::string("260"), std::string("150")));
  EXPECT_EQ(source.llamadas,
            (std::vector<std::string>{"EjecutarSQL:DELETE FROM IG_HISTT", "CalcularDatos"}));
  EXPECT_EQ(view.caption, "Historicos");
  EXPECT_EQ(view.valores, "Valores en línea");

  // "Refrescar" keeps the mode: online values are recalculated.
  source.llamadas.clear();
  panel.xpButton2Click();
  EXPECT_TRUE(panel.OnLine());
  EXPECT_EQ(source.llamadas,
            (std::vector<std::string>{"EjecutarSQL:DELETE FROM IG_HISTT", "CalcularDatos"}));
}

TEST_F(PanelControllerTest, ALoadThatFailsKeepsTheModeOfTheValuesShown) {
  source.parametros = {"menu", "a", "b", "c", "ONLINE"};
  panel.FormShow();
  // Fails as the history is being read. The mode and both captions change after a complete load,
  // because until then the grid still shows the online values.
  source.alLeer = [] { throw Error("tabla bloqueada"); };
  EXPECT_THROW(panel.xpBtnOnLineClick(), Error);
  EXPECT_TRUE(panel.OnLine());
  EXPECT_EQ(view.caption, "Historicos");
  EXPECT_EQ(view.valores, "Valores en línea");
}

TEST_F(PanelControllerTest, NoPermittedRowsLeaveOnlyTheHeader) {
  panel.FormShow();
  // Set by hand to see what a reload without rows touches: the comparison button is switched off,
  // the graph button is left as it was.
  view.graf = true;
  view.comparar = true;
  source.variables.clear();
  source.indicadores.clear();
  panel.xpButton2Click();
  EXPECT_TRUE(view.filas.empty());
  EXPECT_TRUE(view.graf) << "the web graph button keeps its state";
  EXPECT_FALSE(view.comparar);
}

TEST_F(PanelControllerTest, FailedSnapshotDeletionRaisesAfterTheGridIsLoaded) {
  source.resultadoBorrado = 1;
  source.errorBorrado = "tabla bloqueada";
  try {
    panel.FormShow();
    FAIL() << "no exception";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Error borrando registros en IG_HISTT tabla bloqueada");
  }
  // The load is finished before the deletion is tried, so the error leaves a full grid behind.
  EXPECT_EQ(view.filas.size(), 4u);
  source.resultadoBorrado = 2;  // anything but 1 is success
  EXPECT_NO_THROW(panel.FormShow());
}

TEST_F(PanelControllerTest, AFailingLoadKeepsTheGridAndTheProgressBar) {
  panel.FormShow();
  const auto before = view.filas;
  int calls = 0;
  source.alLeer = [&] {
    // The third read fails when one row is already in the model. The view gets its rows in one go
    // at the end of a load, so it still shows the old four while the model holds one, and the
    // progress bar is not hidden again.
    if (++calls == 3) throw Error("conexión perdida");
  };
  EXPECT_THROW(panel.xpButton2Click(), Error);
  EXPECT_EQ(view.filas, before);
  EXPECT_TRUE(view.cargaVisible);
  EXPECT_EQ(panel.Modelo().FArDatos().size(), 1u);
  EXPECT_FALSE(panel.Ocupado());
}

TEST_F(PanelControllerTest, CompanyChangeReloadsWithoutDeletingTheSnapshot) {
  panel.FormShow();
  // Leaves the host's mode first, so that the return to it after the company change can be seen.
  panel.xpBtnOnLineClick();  // the online values
  source.llamadas.clear();
  panel.CBEmpresasChange("7");
  EXPECT_EQ(source.empresa, 7);
  EXPECT_EQ(source.sentencias.back(), SentenciaIndicadores("ana", 7));
  // The host's mode again: the history, without a run.
  EXPECT_FALSE(panel.OnLine());
  EXPECT_EQ(view.caption, "En Linea");
  EXPECT_EQ(view.valores, "Valores históricos");
  EXPECT_TRUE(source.llamadas.empty());
  // The text is converted before the company is set, so a bad code leaves company 7 in place.
  EXPECT_THROW(panel.CBEmpresasChange("siete"), ConvertError);
  EXPECT_EQ(source.empresa, 7);
}

TEST_F(PanelControllerTest, SortingNeverGoesBackToTheDataModule) {
  panel.FormShow();
  const size_t reads = source.empresasLeidas.size(), statements = source.sentencias.size();
  // Sorting works on the rows already in the model; the unchanged counts show that no value or
  // statement was read again.
  for (int column = 0; column < 10; ++column) panel.OrdenarPorColumna(column);
  EXPECT_EQ(source.empresasLeidas.size(), reads);
  EXPECT_EQ(source.sentencias.size(), statements);
  EXPECT_EQ(view.filas.size(), 4u);
}

TEST_F(PanelControllerTest, CloseReportsTheExitAndIgnoresItsFailure) {
  source.fallaSalidas = true;
  EXPECT_NO_THROW(panel.FormClose());
  EXPECT_EQ(source.llamadas, (std::vector<std::string>{"ActualizarSalidas:QZelmi"}));
  EXPECT_TRUE(panel.FormCloseQuery());
}

// A click that arrives while a load processes messages must not run a second load inside the
// first one: it waits, then runs on a complete model.
TEST_F(PanelControllerTest, ASecondLoadAskedDuringALoadRunsAfterIt) {
  panel.Ejecutar([&] { panel.FormShow(); });
  const std::vector<std::string> first = Columna(5);
  int clicks = 0;
  size_t sizeWhenSecondStarted = 0;
  view.alProcesar = [&] {
    // The counter lets the first message round alone ask for a load; without it the second load
    // would ask for a third, and so on.
    if (clicks++ == 0) {
      panel.Ejecutar([&] {
        sizeWhenSecondStarted = view.filas.size();
        panel.CargarDatos();
      });
    }
  };
  const int escrituras = view.escrituras;
  panel.Ejecutar([&] { panel.CargarDatos(); });
  view.alProcesar = nullptr;
  EXPECT_EQ(view.escrituras, escrituras + 2);
  EXPECT_EQ(sizeWhenSecondStarted, 4u) << "the second load starts after the first wrote the grid";
  EXPECT_EQ(panel.Modelo().FArDatos().size(), 4u);
  EXPECT_EQ(Columna(5), first) << "two more loads: the order flipped twice";
  EXPECT_FALSE(panel.Ocupado());
}

TEST_F(PanelControllerTest, ACompanyChosenDuringALoadWaitsForTheLoad) {
  panel.Ejecutar([&] { panel.FormShow(); });
  source.empresasLeidas.clear();
  bool asked = false;
  view.alProcesar = [&] {
    if (!asked) {
      asked = true;
      panel.Ejecutar([&] { panel.CBEmpresasChange("2"); });
      EXPECT_EQ(source.empresa, 1) << "the running load keeps its company";
    }
  };
  panel.Ejecutar([&] { panel.xpButton2Click(); });
  view.alProcesar = nullptr;
  // Eight getter calls of company 1, then eight of company 2, never mixed.
  ASSERT_EQ(source.empresasLeidas.size(), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(source.empresasLeidas[i], i < 8 ? 1 : 2) << i;
  EXPECT_EQ(source.empresa, 2);
}

TEST_F(PanelControllerTest, AFailedActionDropsTheActionsWaitingBehindIt) {
  bool ranSecond = false;
  bool done = false;
  EXPECT_THROW(panel.Ejecutar([&] {
    // Asked for while the outer action runs, so it waits in line; the exception that follows
    // discards it instead of running it.
    panel.Ejecutar([&] { ranSecond = true; });
    throw Error("boom");
  }),
               Error);
  EXPECT_FALSE(ranSecond);
  // After the failure the controller accepts actions again. What is passed to AlTerminar() runs
  // when the current action has ended, before Ejecutar() returns.
  panel.Ejecutar([&] {
    panel.AlTerminar([&] { done = true; });
    EXPECT_FALSE(done);
  });
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace quorix
