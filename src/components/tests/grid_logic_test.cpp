// What the maintenance windows' data grid decides: cell colours, colour changes, links and what
// a linked title starts.

#include <gtest/gtest.h>

#include "components/dbgrid/grid_colors.h"
#include "components/dbgrid/grid_links.h"
#include "platform/error.h"
#include "platform/recording_shell.h"
#include "platform/url_scramble.h"

namespace quorix {
namespace {

using S = GridColor::System;
// The painter passes the Window colour for a column that has no colour of its own, so kPlain
// stands for that common case. kGrey is one of the fixed column colours that Cell keeps as they
// are.
const GridColor kPlain = GridColor::Of(S::Window);
const GridColor kGrey = GridColor::Rgb(128, 128, 128);

// Record numbers count from one: 1 is odd and white, 2 is even and takes the info colour. The loop
// uses both odd and even numbers, which shows that being the current row is decided before the
// stripe.
TEST(GridColors, DefaultsPaintOddWhiteEvenInfoAndTheCurrentRowHighlighted) {
  const GridColors c;
  EXPECT_EQ(c.Cell(false, 1, kPlain), (CellColors{kWhite, GridColor::Of(S::WindowText)}));
  EXPECT_EQ(c.Cell(false, 2, kPlain).background, GridColor::Of(S::InfoBackground));
  for (int recNo : {1, 2, 7})
    EXPECT_EQ(c.Cell(true, recNo, kPlain),
              (CellColors{GridColor::Of(S::Highlight), GridColor::Of(S::HighlightText)}));
}

// A fixed colour wins over both the stripe and the highlight of the current row, so the text must
// be WindowText there too and not HighlightText.
TEST(GridColors, FixedColumnColoursStayInEveryRowWithWindowText) {
  const GridColors c;
  for (const GridColor fixed : {GridColor::Rgb(233, 233, 233), kGrey, GridColor::Of(S::ScrollBar),
                                GridColor::Of(S::InactiveCaption)}) {
    for (bool current : {true, false})
      for (int recNo : {1, 2})
        EXPECT_EQ(c.Cell(current, recNo, fixed), (CellColors{fixed, GridColor::Of(S::WindowText)}));
  }
  // The match is exact: one step of blue away from the fixed grey 128, 128, 128 and the colour is
  // an ordinary one.
  EXPECT_FALSE(IsFixedColumnColor(GridColor::Rgb(128, 128, 129)));
}

// The letter chooses what is set. 'A' and 'F' store the given colour in one member, 'G' resets the
// whole set and ignores the colour, and an unknown letter such as 'X' leaves the set as it was.
TEST(GridColors, EstablecerColoresSetsOneColourOrAllOfThem) {
  GridColors c;
  const GridColor red = GridColor::Rgb(255, 0, 0);
  c.EstablecerColores(false, 'A', red);
  c.EstablecerColores(false, 'F', kGrey);
  EXPECT_EQ(c.FColorA, red);
  EXPECT_EQ(c.FColorF, kGrey);
  c.EstablecerColores(true, 'G', red);  // colours off: both rows in the info colour
  EXPECT_EQ(c.Cell(false, 1, kPlain).background, GridColor::Of(S::InfoBackground));
  EXPECT_EQ(c.Cell(false, 2, kPlain).background, GridColor::Of(S::InfoBackground));
  c.EstablecerColores(false, 'G', red);  // defaults
  EXPECT_EQ(c, GridColors{});
  c.EstablecerColores(false, 'X', red);
  EXPECT_EQ(c, GridColors{});
}

// A plain value holds blue in the third byte and red in the lowest, so 0x00FF0000 is blue. With
// the top bit set the low byte is a system colour index instead: 0x80000018 is index 24, the info
// background.
TEST(GridColors, StoredColoursAreBlueGreenRedOrSystemIndexes) {
  EXPECT_EQ(GridColor::FromStored(0x00FF0000), GridColor::Rgb(0, 0, 255));
  EXPECT_EQ(GridColor::FromStored(0x000000FF), GridColor::Rgb(255, 0, 0));
  EXPECT_EQ(GridColor::FromStored(0x00E9E9E9), GridColor::Rgb(233, 233, 233));
  EXPECT_EQ(GridColor::FromStored(0x80000000), GridColor::Of(S::ScrollBar));
  EXPECT_EQ(GridColor::FromStored(0x80000003), GridColor::Of(S::InactiveCaption));
  EXPECT_EQ(GridColor::FromStored(0x80000018), GridColor::Of(S::InfoBackground));
  EXPECT_EQ(GridColor::FromStored(0x8000000D), GridColor::Of(S::Highlight));
}

// A refused call leaves no links behind: neither the flag nor the list of fields changes. Three
// names with two texts are refused as a whole, not linked as far as they go.
TEST(GridLinks, CrearVinculosNeedsOneLaunchTextPerName) {
  GridLinks links;
  EXPECT_FALSE(links.CrearVinculos({"A", "B", "C"}, VarArrayOf({Variant("x"), Variant("y")})));
  EXPECT_FALSE(links.FVincular());
  EXPECT_TRUE(links.FCampos().empty());
  EXPECT_FALSE(links.CrearVinculos({"A"}, Variant("x")));  // not an array
  EXPECT_TRUE(links.CrearVinculos({"COD_EMPL", "NOM_CARG"},
                                  VarArrayOf({Variant("prog1"), Variant("http://h/?K=")})));
  EXPECT_TRUE(links.FVincular());
  // Field names are found without regard to case: stored as COD_EMPL, asked for as cod_empl.
  ASSERT_NE(links.PathOf("cod_empl"), nullptr);
  EXPECT_EQ(*links.PathOf("cod_empl"), "prog1");
  EXPECT_EQ(links.PathOf("OTRO"), nullptr);
  EXPECT_EQ(links.HoverTitle("NOM_CARG"), (TitleLook{true, true, true}));
  EXPECT_EQ(links.HoverTitle("OTRO"), (TitleLook{false, true, false}));
}

TEST(GridLinks, ConditionsByFieldKind) {
  EXPECT_EQ(LinkCondition("COD_CARG", true, ""), "");
  EXPECT_EQ(LinkCondition("COD_CARG", true, "ANALISTA"), "AND UPPER(COD_CARG) = UPPER (ANALISTA)");
  EXPECT_EQ(LinkCondition("COD_EMPL", false, "1001"), "AND COD_EMPL=1001");
}

// The program text is trimmed, and the condition stays one argument although it contains blanks.
// The company number has no place in a command.
TEST(GridLinks, ACommandGetsTheConditionAsItsOneArgument) {
  const LanzamientoGrafica l = ConstruirVinculo("  /opt/quorix/qnomina  ", "AND COD_EMPL=7", 3);
  EXPECT_FALSE(l.web);
  EXPECT_EQ(l.programa, "/opt/quorix/qnomina");
  EXPECT_EQ(l.argumentos, std::vector<std::string>{"AND COD_EMPL=7"});
}

// The parameter travels scrambled, so the case is encoded on the way in and decoded before
// comparing. In the first case the third part is 15-15x: its leading digits are 15, both
// occurrences become 3, and the condition follows after a further "&".
TEST(GridLinks, AnAddressGetsTheCompanyInItsThirdPartAndTheCondition) {
  struct Case {
    std::string parameter, expected;
  };
  const Case cases[] = {
      // the leading digits of the third part, every occurrence of them, become the company
      {"U=ana&P=x&15-15x&M", "U=ana&P=x&3-3x&M&\"AND COD_EMPL=7\""},
      {"a&b&c&d&e&f&g", "a&b&c&d&e&f&g \"AND COD_EMPL=7\""},  // six "&": a blank
      {"a&b", "a&b&\"AND COD_EMPL=7\""},                      // no third part
  };
  for (const Case& c : cases) {
    const LanzamientoGrafica l = ConstruirVinculo(
        "http://intranet/qcardo?k=" + EncriptarUrl(c.parameter), "AND COD_EMPL=7", 3);
    ASSERT_TRUE(l.web);
    const std::string prefix = "http://intranet/qcardo?k=";
    // The prefix must have come through unchanged, or the decoding below would start at the wrong
    // character.
    ASSERT_EQ(l.direccion.substr(0, prefix.size()), prefix);
    EXPECT_EQ(DesencriptarURL(l.direccion.substr(prefix.size())), c.expected) << c.parameter;
  }
  // With no parameter to decode and no condition to add, the address comes back as it was given.
  EXPECT_EQ(ConstruirVinculo("https://h/x", "", 1).direccion, "https://h/x");
}

TEST(GridLinks, OpeningALinkGivesTheHandOffFirstAndAMissingLibraryStopsIt) {
  RecordingShell shell;
  std::vector<std::string> given;
  AbrirVinculo(ConstruirVinculo("qnomina", "AND X=1", 1), shell,
               [&](const std::string& t) { given.push_back(t); });
  EXPECT_EQ(given, std::vector<std::string>{kGridHandOffText});
  ASSERT_EQ(shell.StartedPrograms().size(), 1u);
  EXPECT_EQ(shell.StartedPrograms()[0].args, std::vector<std::string>{"AND X=1"});

  // A second shell that has started nothing. The hand-off throws here, and the empty list of
  // programs at the end proves that the hand-off comes before the start. The thrown text is
  // replaced by the fixed message.
  RecordingShell untouched;
  try {
    AbrirVinculo(ConstruirVinculo("qnomina", "", 1), untouched,
                 [](const std::string&) { throw Error("no library"); });
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(
        std::string(e.what()),
        "No ha sido posible encontrar la librería de parámetros Quorix Tamsora: QOpParams.dll\r"
        "Verifique con el administrador del sistema por favor.");
  }
  EXPECT_TRUE(untouched.StartedPrograms().empty());
}

}  // namespace
}  // namespace quorix
