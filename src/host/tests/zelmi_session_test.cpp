// The panel's session module against the real application server on a seeded SQLite database, with
// the real registry and hand-off library under a temporary QUORIX_HOME, a scripted prompt and a
// panel window that records what the session puts in it.
#include "host/zelmi_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/registry.h"
#include "platform/scripted_prompt.h"
#include "server/app_server.h"
#include "server/server_settings.h"
#include "session/application.h"
#include "session/hand_off_library.h"
#include "session/hand_offs.h"
#include "testing/session_home.h"

namespace quorix {
namespace {

using testing_support::SessionHome;

// Kept by the fixture, so it outlives the panels and its counts add up over several runs in one
// test. `made` and `shown` are apart because a session can make its panel and end without showing
// it.
struct PanelRecord {
  int made = 0;
  int shown = 0;
  std::vector<std::string> codes, names;
  int selected = -1;
};

// Writes into the fixture's record because the session owns the panel and may free it before the
// test looks. ShowModal returns at once, as if the user had closed the window immediately, so a
// run goes through to its end without waiting.
class RecordingPanel : public IPanelWindow {
 public:
  explicit RecordingPanel(PanelRecord& r) : r_(r) { ++r_.made; }
  void SetCompanies(const std::vector<std::string>& codes,
                    const std::vector<std::string>& names) override {
    r_.codes = codes;
    r_.names = names;
  }
  std::vector<std::string> CompanyCodes() const override { return r_.codes; }
  void SelectCompany(int index) override { r_.selected = index; }
  int SelectedCompany() const override { return r_.selected; }
  void ShowModal() override { ++r_.shown; }
  void Close() override {}
  uintptr_t WindowHandle() const override { return 0; }

 private:
  PanelRecord& r_;
};

// Runs a whole session in the test process. A test prepares the home folder, the hand-offs and the
// fields read by the service lambdas, calls Run, then examines the panel record, the prompt
// history and the registry. The lambdas capture `this` and read the fields when called, so a value
// set just before Run takes effect.
class ZelmiSession : public testing::Test {
 protected:
  ZelmiSession() {
    app_.SetPrompt(&prompt_);
    services_ = SessionServices::Defaults(
        [this](const std::string&, const std::string&) -> std::unique_ptr<IAppServer> {
          // Stands in for a server that cannot be reached; the session wraps this reason in its
          // own connection message.
          if (!serverError_.empty()) throw Error(serverError_);
          // Replaces the server of an earlier run. Run has already put the new session in session_
          // by then, so no old session is left connected to the server destroyed here.
          server_ = std::make_unique<ApplicationServer>(home_.Database().string(),
                                                        LoadServerSettings(DefaultSettingsPath()));
          return server_->Connect();
        });
    panels_ = [this](TApplication&, TDtmZelmiSession&) {
      return std::make_unique<RecordingPanel>(panel_);
    };
    // Only index 7 is answered; any other index reads as a missing argument.
    services_.hostArgument = [this](int index) { return index == 7 ? hostArgument7_ : ""; };
  }

  // Runs a session with the launch text; returns the message it raised ("" for none).
  std::string Run(const std::string& launchText, const std::string& user = "ANA",
                  const std::string& password = SessionHome::kPassword) {
    // The user, the password and the launch text go in at indexes 4, 5 and 6. The kind and server
    // name have no effect here, as the fixture's opener ignores both.
    StoreLaunchArguments({"", "BRIDGE", "menu", "srv", user, password, launchText, "", "1.0"},
                         launch_);
    session_ = std::make_unique<TDtmZelmiSession>(app_, launch_, services_, panels_);
    try {
      // A refused user check returns normally, so "" does not prove that the panel opened: such
      // tests also look at Terminated(), the panel record and Shown().
      session_->DataModuleCreate();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  // The menu's hand-offs; returns the launch handle.
  int32_t HandOffs() { return WriteHandOffs("QZelmi", "ANA"); }
  // Launch("2", 'D', 5) gives the company, the type letter, the run of S and then the handle:
  // "2DSSSSSSSSS5".
  static std::string Launch(const std::string& company, char type, int64_t handle) {
    return company + type + "SSSSSSSSS" + std::to_string(handle);
  }
  // Gives each message as "caption|text"; one without a caption starts with the bar. The history
  // covers all runs of the test.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& a : prompt_.History()) texts.push_back(a.caption + "|" + a.text);
    return texts;
  }
  static bool LaunchKeyExists() { return Registry().KeyExists("\\SOFTWARE\\QUORIX\\QZelmi"); }

  // Members are destroyed from the last to the first, so the order matters: the session goes
  // before the server, launch parameters and application it uses, and the home folder goes last.
  SessionHome home_;
  ScriptedPrompt prompt_;
  TApplication app_;
  LaunchParams launch_;
  SessionServices services_;
  PanelWindowFactory panels_;
  std::string serverError_;
  std::string hostArgument7_;
  std::unique_ptr<ApplicationServer> server_;
  PanelRecord panel_;
  std::unique_ptr<TDtmZelmiSession> session_;  // before server_ goes
};

TEST_F(ZelmiSession, OpensThePanelOnTheLaunchedCompanyAndSetsTheTag) {
  const int32_t handle = HandOffs();
  EXPECT_EQ(Run(Launch("2", 'D', handle)), "");
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(panel_.made, 1);
  EXPECT_EQ(panel_.shown, 1);
  EXPECT_EQ(panel_.codes, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(panel_.names, (std::vector<std::string>{"Andes Servicios S.A.", "Pacífico Logística"}));
  // The box works with positions and the tag with codes: company "2" is at index 1 of {"1", "2"},
  // while Tag() and CodEmpr() give 2.
  EXPECT_EQ(panel_.selected, 1);
  EXPECT_EQ(app_.Tag(), 2);
  EXPECT_EQ(session_->CodEmpr(), 2);
  EXPECT_FALSE(app_.Terminated());
  EXPECT_EQ(session_->Sesion().gStCodiEmpr(), "2");
  EXPECT_EQ(session_->Sesion().gStTipoUsuario, "D");
  EXPECT_EQ(session_->Sesion().gSmPosTipUs, 2);
  EXPECT_EQ(session_->Sesion().gStNombProg, "QZelmi");
  EXPECT_EQ(session_->Sesion().gHandleTareas, static_cast<int32_t>(::getpid()));
  EXPECT_FALSE(session_->Sesion().gBoUsuaAudi);
  EXPECT_EQ(session_->DCOMCnction().ServerName(), "QZelmiBD.QZelmi");
  EXPECT_EQ(session_->DCOMCnction().PublicKeyToken(), "e41d6b03fc87d25a");
}

TEST_F(ZelmiSession, TheCompanyHasOneOwnerThatTheModuleAndTheSessionRead) {
  EXPECT_EQ(Run(Launch("2", 'D', HandOffs())), "");
  EXPECT_EQ(session_->Sesion().gStCodiEmprOrg, "2");
  // A company change sets the application's tag alone; every reader follows it.
  app_.SetTag(1);
  // CodEmpr() gives the tag as a number and gStCodiEmpr() as text, whereas gStCodiEmprOrg is a
  // stored value that a later change of the tag does not touch.
  EXPECT_EQ(session_->CodEmpr(), 1);
  EXPECT_EQ(session_->Sesion().gStCodiEmpr(), "1");
  EXPECT_EQ(session_->Sesion().gStCodiEmprOrg, "2");  // the launched company stays
  EXPECT_EQ(session_->CodigoUsuario(), "ANA");
}

TEST_F(ZelmiSession, ConsumesEveryHandOffExactlyOnce) {
  // With a hand-off required, the successful login below also shows that the session passed one to
  // the server, not merely that it cleared them.
  home_.ServerSettings(/*requireHandOff=*/true);
  const int32_t handle = HandOffs();
  // The hand-off text waits in a file of the user's alone.
  const auto file = home_.Path() / ("QOpParams." + std::to_string(::geteuid()));
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Run(Launch("1", 'C', handle)), "");
  EXPECT_EQ(panel_.shown, 1);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The call itself takes the text, so "" here means the session had already emptied it.
  EXPECT_EQ(TakeHandOffText(), "");
  Registry registry;
  ASSERT_TRUE(registry.OpenKey("\\CoSymUndoAsq", false));
  // The value is emptied but its key stays, unlike the launch key, which is deleted whole.
  EXPECT_EQ(registry.ReadString("CusVerQ"), "");
  EXPECT_FALSE(LaunchKeyExists());

  // The same launch again finds nothing left: the server asks for a hand-off.
  session_.reset();
  EXPECT_EQ(Run(Launch("1", 'C', handle)),
            "No ha ejecutado el programa a través del Menú QUORIX HCM o el tiempo de sesión ha "
            "sido superado.");
  // Still the panel of the first run; the refused one made none.
  EXPECT_EQ(panel_.made, 1);
}

// The menu has two channels for the same token, the library's text and the registry value. Each
// half fills one of them while the other is empty: the first run consumes the library text before
// the second starts.
TEST_F(ZelmiSession, EitherHandOffAloneSatisfiesALoginThatAsksForOne) {
  home_.ServerSettings(/*requireHandOff=*/true);
  GiveHandOffText("menu-token");
  EXPECT_EQ(Run(Launch("1", 'C', 0)), "");
  EXPECT_EQ(panel_.shown, 1);

  session_.reset();
  Registry registry;
  registry.OpenKey("\\CoSymUndoAsq", true);
  registry.WriteString("CusVerQ", "menu-token");
  EXPECT_EQ(Run(Launch("1", 'C', 0)), "");
  // Two, because the record also counts the first run.
  EXPECT_EQ(panel_.shown, 2);
}

// No hand-off is required here, so the login succeeds with or without one. The point is that the
// clearing does not depend on the server having asked.
TEST_F(ZelmiSession, LoginCodeZeroStillClearsTheHandOffs) {
  HandOffs();
  EXPECT_EQ(Run(Launch("1", 'C', 1)), "");  // the handle does not match; no refusal asked
  EXPECT_EQ(TakeHandOffText(), "");
  Registry registry;
  registry.OpenKey("\\CoSymUndoAsq", false);
  EXPECT_EQ(registry.ReadString("CusVerQ"), "");
  EXPECT_FALSE(LaunchKeyExists());
}

// One row for each way a session can end with an exception before its panel. A launch text without
// "%H" gets no hand-offs written at all.
struct FailureCase {
  const char* name;
  std::string launch;  // "%H" stands for the launch handle of fresh hand-offs
  std::string user;
  std::string password;
  std::string serverError;  // the server cannot be reached with this reason
  bool noAddress;
  std::string raised;  // the message that ends the session
};

class ZelmiSessionFailure : public ZelmiSession, public testing::WithParamInterface<FailureCase> {};

// A row can hold more than one fault to prove the order of the checks: "NoUserType" also has its
// server down, yet the type message is raised, so the type is tested before the connection. A new
// row must pass every earlier step to reach its own failure.
TEST_P(ZelmiSessionFailure, EndsTheSessionBeforeThePanelWithItsMessage) {
  const FailureCase& c = GetParam();
  serverError_ = c.serverError;
  // Must come before Run, which hands services_ to the session it makes.
  if (c.noAddress) services_.addresses = [] { return std::vector<std::string>{}; };
  std::string launch = c.launch;
  if (const size_t at = launch.find("%H"); at != std::string::npos) {
    // Writes the hand-offs and puts their handle in place of the two characters "%H", so these
    // rows launch as the menu would.
    launch.replace(at, 2, std::to_string(HandOffs()));
  }
  EXPECT_EQ(Run(launch, c.user, c.password), c.raised);
  EXPECT_EQ(panel_.made, 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(home_.AnyFileHolds(c.password));
  // Checks the expected text, which the line above has compared with the raised one, so no message
  // of the table may quote the password.
  EXPECT_EQ(c.raised.find(c.password), std::string::npos);
}

// In the order in which the session meets them.
INSTANTIATE_TEST_SUITE_P(
    InOrder, ZelmiSessionFailure,
    testing::Values(
        FailureCase{"NoUserType", "7", "ANA", SessionHome::kPassword, "server down", false,
                    "Tipo de Usuario Invalido"},
        FailureCase{"Connection", "1CSSSSSSSSS%H", "ANA", SessionHome::kPassword, "server down",
                    false,
                    "SDCOM DCOMCnction. Non successful connection Server!\r\rComputerName: "
                    "LocalMachine\rServer Name: QZelmiBD.QZelmi\r\rError message:\rserver down"},
        FailureCase{"NoAddress", "1CSSSSSSSSS%H", "ANA", SessionHome::kPassword, "", true,
                    "Índice de lista fuera de rango (0)"},
        FailureCase{"CompanyNoNumber", "CSSSSSSSSS%H", "ANA", SessionHome::kPassword, "", false,
                    "'' no es un valor entero válido"},
        FailureCase{"LoginRefused", "1CSSSSSSSSS%H", "ANA", "wrong-password-55", "", false,
                    "Error al iniciar sesión: Usuario o clave no válidos"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// This refusal ends the session by an exception, so Run returns its text; the refusals of the user
// check below are shown in a prompt instead.
TEST_F(ZelmiSession, LoginCodeTwoWithoutHandOffIsRefused) {
  home_.ServerSettings(/*requireHandOff=*/true);
  EXPECT_EQ(Run(Launch("1", 'C', 5)),
            "No ha ejecutado el programa a través del Menú QUORIX HCM o el tiempo de sesión ha "
            "sido superado.");
  EXPECT_EQ(panel_.made, 0);
}

// Company 3 is not granted to ANA: the server answers with the refusal switch on.
TEST_F(ZelmiSession, RefusalSwitchBlocksALaunchWithoutItsHandleKey) {
  // The refusal is shown to the user and ends in a request to terminate, not in an exception,
  // hence the empty result.
  EXPECT_EQ(Run(Launch("3", 'C', 99)), "");
  EXPECT_TRUE(app_.Terminated());
  EXPECT_EQ(panel_.made, 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0],
            "Error|Quorix\rEl usuario ANA no tiene acceso a la empresa 3. Verifique Permisos de "
            "Usuarios y Empresas. Bloqueado Acceso!");
  // No hand-offs were written, so there was no launch key to take a task handle from.
  EXPECT_EQ(session_->Sesion().gHandleTareas, 0);
}

TEST_F(ZelmiSession, RefusalSwitchBlocksAHandleThatDoesNotMatchAndDeletesTheKey) {
  const int32_t handle = HandOffs();
  // The key exists but holds another handle, one less than that of the launch. It is used up by
  // the attempt all the same, so it cannot serve a second launch.
  EXPECT_EQ(Run(Launch("3", 'C', handle + 1)), "");
  EXPECT_TRUE(app_.Terminated());
  EXPECT_EQ(panel_.made, 0);
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_FALSE(LaunchKeyExists());
}

// The server opens no session for a company the user has no rights to: even a launch whose
// handle matches is refused with the server's message, instead of a panel no call would answer.
TEST_F(ZelmiSession, ARefusedCompanyIsRefusedEvenWithAMatchingHandle) {
  const int32_t handle = HandOffs();
  EXPECT_EQ(Run(Launch("3", 'C', handle)), "");
  EXPECT_TRUE(app_.Terminated());
  EXPECT_EQ(panel_.made, 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0],
            "Error|Quorix\rEl usuario ANA no tiene acceso a la empresa 3. Verifique Permisos de "
            "Usuarios y Empresas. Bloqueado Acceso!");
  EXPECT_FALSE(LaunchKeyExists());
}

// The handle 12345 has no launch key behind it. With company 1 granted to ANA the server does not
// ask for a refusal, and the missing key is ignored.
TEST_F(ZelmiSession, WithoutTheRefusalSwitchNoHandleKeyIsNeeded) {
  EXPECT_EQ(Run(Launch("1", 'C', 12345)), "");
  EXPECT_EQ(panel_.shown, 1);
  EXPECT_EQ(app_.Tag(), 1);
}

// The key is there, with a value other than HANDLE, so the session gets past finding it and fails
// on reading. The deletion has to happen on the exception's way out too.
TEST_F(ZelmiSession, AHandleKeyWithoutHandleValueEndsTheSessionAndIsStillDeleted) {
  Registry registry;
  registry.OpenKey("\\SOFTWARE\\QUORIX\\QZelmi", true);
  registry.WriteInteger("ADMON", 7);
  EXPECT_EQ(Run(Launch("1", 'C', 1)), "Failed to get data for 'HANDLE'");
  EXPECT_EQ(panel_.made, 0);
  EXPECT_FALSE(LaunchKeyExists());
}

TEST_F(ZelmiSession, ALaunchHandleThatIsNoNumberEndsTheSessionAndTheKeyIsStillDeleted) {
  HandOffs();
  // The text after the run of S is converted as a whole: "12x" is an error, not 12.
  EXPECT_EQ(Run("1CSSSSSSSSS12x"), "'12x' no es un valor entero válido");
  EXPECT_EQ(panel_.made, 0);
  EXPECT_FALSE(LaunchKeyExists());
}

TEST_F(ZelmiSession, AUserWithoutCompaniesGetsTheMessageAndNoPanelShown) {
  // The server refuses company 1 to this user; the menu's launch handle lets the launch on.
  EXPECT_EQ(Run(Launch("1", 'C', HandOffs()), "SINEMP"), "");
  // The panel is made before the lack of companies is found, so the session ends with a panel that
  // was never shown.
  EXPECT_EQ(panel_.made, 1);
  EXPECT_EQ(panel_.shown, 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], "|No encontró el archivo del sistema de empresas. Verifique!!!");
}

// The launch type stays 'A' in every case, so only the host's argument can change the flag. The
// second character has to be 'A', and the length counts too: the third case has just one S more
// than the second and is no auditor.
TEST_F(ZelmiSession, AuditorFlagComesFromTheHostsSeventhArgument) {
  struct {
    const char* argument;
    bool auditor;
  } cases[] = {{"1A", true}, {"1ASSSSSSSS", true}, {"1ASSSSSSSSS", false}, {"1C", false}};
  for (const auto& c : cases) {
    hostArgument7_ = c.argument;
    session_.reset();
    EXPECT_EQ(Run(Launch("1", 'A', 1)), "");
    // Streams the argument so that a failure tells which case it was.
    EXPECT_EQ(session_->Sesion().gBoUsuaAudi, c.auditor) << c.argument;
  }
}

TEST_F(ZelmiSession, NoPasswordIsWrittenAnywhere) {
  const int32_t handle = HandOffs();
  EXPECT_EQ(Run(Launch("2", 'D', handle)), "");
  // The session is still alive here, so the search covers what it leaves on disk while running,
  // after a login that used the password.
  EXPECT_FALSE(home_.AnyFileHolds(SessionHome::kPassword));
  for (const std::string& shown : Shown()) {
    EXPECT_EQ(shown.find(SessionHome::kPassword), std::string::npos);
  }
}

}  // namespace
}  // namespace quorix
