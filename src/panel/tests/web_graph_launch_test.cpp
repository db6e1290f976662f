/*
 * Checks how a launch text and the selected indicator become either a program start or a web
 * address with a scrambled parameter. The cases build launches, hand them to a shell, fetch the
 * launch text from a server and pick the selection from the panel's rows. Parametro undoes the
 * scrambling so that expectations can be written in plain text, and test shells and a scripted
 * server take the place of the desktop and the application server.
 */
#include "panel/logic/web_graph_launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/error.h"
#include "platform/recording_shell.h"
#include "platform/url_scramble.h"

namespace quorix {
namespace {

// The parameter part of an opened address, unscrambled.
std::string Parametro(const std::string& direccion, const std::string& prefijo) {
  // A fatal ASSERT cannot be used in a function that returns a value, so a wrong prefix is
  // recorded and the helper goes on to unscramble the rest.
  EXPECT_EQ(direccion.substr(0, prefijo.size()), prefijo);
  return DesencriptarURL(direccion.substr(prefijo.size()));
}

TEST(WebGraphLaunch, ACommandStartsTheProgramWithTheSelection) {
  // The outer blanks go, and the selection becomes one argument behind an opening parenthesis,
  // which stays even when the selection is empty.
  const auto l = ConstruirLanzamiento("  /opt/quorix/qcardo/bin/QCardo  ", "IND01");
  EXPECT_FALSE(l.web);
  EXPECT_EQ(l.programa, "/opt/quorix/qcardo/bin/QCardo");
  EXPECT_EQ(l.argumentos, std::vector<std::string>{"(IND01"});
  EXPECT_EQ(ConstruirLanzamiento("qcardo", "").argumentos, std::vector<std::string>{"("});
}

TEST(WebGraphLaunch, TheParameterGetsTheSelectionAfterAnAmpersandUpToFiveAndASpaceFromSix) {
  // Each row holds the parameter before scrambling and what it must read once the launch is built.
  // The ampersands already present decide the separator: a&b&c&d&e&f has five and gets another,
  // while one more group makes six and gets a space.
  const struct {
    std::string plano;
    std::string completado;
  } cases[] = {
      {"", "&\"SQLIND01\""},
      {"u=ANA", "u=ANA&\"SQLIND01\""},
      {"a&b&c&d&e&f", "a&b&c&d&e&f&\"SQLIND01\""},      // five
      {"a&b&c&d&e&f&g", "a&b&c&d&e&f&g \"SQLIND01\""},  // six
      {"&&&&&&&&", "&&&&&&&& \"SQLIND01\""},
      {"x\r\ny\r\nz", "x y\r\nz&\"SQLIND01\""},  // only the first CR LF becomes a space
  };
  for (const auto& c : cases) {
    const std::string prefijo = "http://127.0.0.1:8090/qcardo/indicadores?K=";
    const auto l = ConstruirLanzamiento(prefijo + EncriptarUrl(c.plano), "IND01");
    EXPECT_TRUE(l.web) << c.plano;
    EXPECT_EQ(Parametro(l.direccion, prefijo), c.completado) << c.plano;
  }
}

TEST(WebGraphLaunch, AnAddressInLowerCaseIsAWebAddressToo) {
  const auto l = ConstruirLanzamiento("http://intranet/qcardo?k=" + EncriptarUrl("s=1"), "IND02");
  EXPECT_TRUE(l.web);
  EXPECT_EQ(Parametro(l.direccion, "http://intranet/qcardo?k="), "s=1&\"SQLIND02\"");
  const auto upper = ConstruirLanzamiento("HTTPS://INTRANET/QCARDO?K=", "");
  EXPECT_TRUE(upper.web);
  EXPECT_EQ(Parametro(upper.direccion, "HTTPS://INTRANET/QCARDO?K="), "&\"SQL\"");
}

TEST(WebGraphLaunch, AnAddressWithoutParameterIsOpenedAsItStands) {
  const auto l = ConstruirLanzamiento("http://intranet/qcardo", "IND01");
  EXPECT_TRUE(l.web);
  EXPECT_EQ(l.direccion, "http://intranet/qcardo");
}

TEST(WebGraphLaunch, LongLaunchAndParameterTextsAreKeptWhole) {
  // Far past the 999 characters of a launch text and the 254 of a parameter.
  const std::string prefijo = "http://intranet/" + std::string(1500, 'p') + "?K=";
  const std::string plano = std::string(600, 'x') + "&y";
  const std::string seleccion(300, 'S');
  const auto l = ConstruirLanzamiento(prefijo + EncriptarUrl(plano), seleccion);
  EXPECT_EQ(Parametro(l.direccion, prefijo), plano + "&\"SQL" + seleccion + "\"");
  const auto c = ConstruirLanzamiento("/opt/" + std::string(2000, 'q'), seleccion);
  // "/opt/" has 5 characters and 2000 follow; the argument is the parenthesis plus the 300
  // characters of the selection, so a cut in either text changes these sizes.
  EXPECT_EQ(c.programa.size(), 2005u);
  EXPECT_EQ(c.argumentos[0].size(), 301u);
}

TEST(WebGraphLaunch, AParameterThatIsNotScrambledIsAnError) {
  EXPECT_THROW(ConstruirLanzamiento("http://intranet/qcardo?K=hello", "X"), ConvertError);
}

// Fails in both calls, so the program branch and the web branch of Lanzar each meet an error.
class ThrowingShell : public IShell {
 public:
  void OpenDocument(const std::string&) override { throw Error("no browser"); }
  void StartProgram(const std::string&, const std::vector<std::string>&) override {
    throw Error("no program");
  }
};

TEST(WebGraphLaunch, LaunchesGoToTheDesktopAndTheirFailuresAreNotReported) {
  RecordingShell shell;
  Lanzar(ConstruirLanzamiento("/opt/qcardo", "IND01"), shell);
  Lanzar(ConstruirLanzamiento("http://intranet/qcardo?K=", "IND01"), shell);
  ASSERT_EQ(shell.StartedPrograms().size(), 1u);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(shell.StartedPrograms()[0], (RecordingShell::Started{"/opt/qcardo", {"(IND01"}}));
  ASSERT_EQ(shell.Opened().size(), 1u);
  EXPECT_EQ(Parametro(shell.Opened()[0], "http://intranet/qcardo?K="), "&\"SQLIND01\"");
  ThrowingShell failing;
  EXPECT_NO_THROW(Lanzar(ConstruirLanzamiento("/opt/qcardo", ""), failing));
  EXPECT_NO_THROW(Lanzar(ConstruirLanzamiento("http://x?K=", ""), failing));
}

// A server that answers "BuscarPathProgramaArreglo" with a scripted output and keeps the
// arguments it was called with.
class ScriptedServer : public IAppServer {
 public:
  DataPacket GetRecords(const std::string&, const std::string&,
                        const std::vector<ParamValue>&) override {
    throw Error("not scripted");
  }
  std::vector<UpdateError> ApplyUpdates(const std::string&, const std::string&, const Delta&,
                                        int) override {
    throw Error("not scripted");
  }
  Variant CallMethod(const std::string& method, std::vector<Variant>& args) override {
    method_ = method;
    // The arguments are copied before the answer goes into slot 4, so received_ holds what the
    // caller sent. The caller has to pass at least five.
    received_ = args;
    if (!error_.empty()) throw Error(error_);
    args[4] = answer_;
    return Variant(0);
  }
  Variant answer_;
  std::string error_;
  std::string method_;
  std::vector<Variant> received_;
};

TEST(WebGraphLaunch, TheServerIsAskedForQCardoWithTheSessionValues) {
  ScriptedServer server;
  // The answer is an array whose first element is a comma-separated text; its first field is the
  // address, as the check of the opened address below shows.
  server.answer_ = VarArrayOf({Variant("http://intranet/qcardo?K=,QCardo,otro")});
  RecordingShell shell;
  const SesionGrafica sesion{"ANA", "clave", "12", "C"};
  xpBtnGrafClick(server, sesion, "IND01", shell);
  EXPECT_EQ(server.method_, "BuscarPathProgramaArreglo");
  ASSERT_EQ(server.received_.size(), 5u);
  EXPECT_EQ(server.received_[0], VarArrayOf({Variant("\"QCardo\"")}));
  // The user type follows the company without a blank, so company 12 and type C read 12C.
  EXPECT_EQ(server.received_[1], Variant("ANA clave 12C"));
  EXPECT_EQ(server.received_[2], Variant("C"));
  EXPECT_EQ(server.received_[3], Variant("ANA"));
  ASSERT_EQ(shell.Opened().size(), 1u);
  EXPECT_EQ(Parametro(shell.Opened()[0], "http://intranet/qcardo?K="), "&\"SQLIND01\"");
}

TEST(WebGraphLaunch, NothingStartsWhenTheServerFailsOrAnswersNoList) {
  // One shell serves all three failures, so the two checks at the end cover them together: an
  // error from the server, an array without elements (bounds 0 to -1) and an answer that is no
  // array. Unlike a failure inside Lanzar, these reach the caller.
  RecordingShell shell;
  ScriptedServer failing;
  failing.error_ = "El programa QCardo no est\u00e1 registrado en el servidor";
  EXPECT_THROW(xpBtnGrafClick(failing, {}, "", shell), Error);
  ScriptedServer empty;
  empty.answer_ = Variant(VariantArray(0, -1));
  EXPECT_THROW(xpBtnGrafClick(empty, {}, "", shell), Error);
  ScriptedServer none;
  EXPECT_THROW(xpBtnGrafClick(none, {}, "", shell), Error);
  EXPECT_TRUE(shell.Opened().empty());
  EXPECT_TRUE(shell.StartedPrograms().empty());
}

TEST(WebGraphLaunch, TheSelectionIsTheCodeOfTheSelectedIndicatorRow) {
  TDato v, i;
  v.TipIndi = "V";
  v.CodIndi = "VENTAS";
  i.TipIndi = "I";
  i.CodIndi = " ROTACION_PERSONAL_ANUAL ";  // longer than the grid's 15 characters
  const std::vector<TDato> datos = {v, i};
  EXPECT_EQ(SeleccionGrafica(datos, 0), "");
  EXPECT_EQ(SeleccionGrafica(datos, 1), "ROTACION_PERSONAL_ANUAL");
  EXPECT_EQ(SeleccionGrafica(datos, 2), "");
  EXPECT_EQ(SeleccionGrafica(datos, -1), "");
  // A panel that shows the online values says so.
  EXPECT_EQ(SeleccionGrafica(datos, 1, true), "ROTACION_PERSONAL_ANUAL;L");
  // The online mark does not depend on a code: the variable row still yields the mark alone.
  EXPECT_EQ(SeleccionGrafica(datos, 0, true), ";L");
}

}  // namespace
}  // namespace quorix
