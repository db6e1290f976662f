// The language start of a form on the real application server, with qz-idiox on loopback as the
// translation service.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "data/dcom_connection.h"
#include "data/s_client_dataset.h"
#include "framework/ancestor/ancestor_shared.h"
#include "framework/ancestor/language_init.h"
#include "framework/language/idiox_soap.h"
#include "framework/language/lng_defi.h"
#include "framework/ui/window_language.h"
#include "idiox_service.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Served for language 1 and compared with JsonText() as a whole string, so the tests also require
// that the text reaches the definitions unaltered.
const char* kDocument = R"({"texto":{"traducciones":[{"original":"Aceptar","traducido":"OK"}]}})";

// Fixture joining three parts: the application server of ServerTest, an IdioxService on loopback
// reading a scratch folder, and a registry holding the global definition. A test first writes the
// user's language and the service addresses to the database, then calls Start() or Connection(),
// since the language start reads them from there.
class QZ_SUITE(LanguageStartTest) : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one must stop by itself.
    // TearDown still runs afterwards, with service_ null and folder_ empty.
    if (IsSkipped()) return;
    folder_ = std::filesystem::temp_directory_path() /
              ("qz-idiox-lang-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The subfolder is the language number and the file name is the program passed to
    // InicLanguage. Only language 1 of QZelmi therefore has a definition; a request for language 4
    // finds none.
    std::filesystem::create_directories(folder_ / "1");
    std::ofstream(folder_ / "1" / "QZelmi.json") << kDocument;
    service_ = std::make_unique<IdioxService>(folder_.string());
    // Port 0 lets the system pick a free port and Start() returns the one in use, so the address
    // can only be built once the service has started.
    url_ =
        "http://127.0.0.1:" + std::to_string(service_->Start("127.0.0.1", 0)) + idiox::kServicePath;
    LibraryShared().registry = std::make_unique<TQListComponents>();
    // The registry owns the definition; global_ only borrows it and is dangling once the registry
    // is reset.
    global_ = static_cast<TQLngDefi*>(
        &LibraryShared().registry->Register(std::make_unique<TQLngDefi>(kQLngDefiQuorix)));
  }
  void TearDown() override {
    // The dataset works through the connection, so it is closed while the connection still has its
    // transport.
    cds_.Close();
    connection_.SetTransport({});  // the session ends while its server still runs
    LibraryShared().registry.reset();
    service_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    ServerTest::TearDown();
  }
  // The connection of a form whose session is the user's.
  void Connection(const std::string& user) {
    // One login is shared by every transport the connection asks for. The lambda and each wrapper
    // hold the shared_ptr, so the session lives until the last of them is gone.
    std::shared_ptr<IAppServer> client = LoggedIn(user);
    connection_.SetTransport([client](const SDCOMConnection&) -> std::unique_ptr<IAppServer> {
      // SetTransport wants a unique_ptr it can own, while the session is shared; this wrapper is
      // what gets owned, and it forwards each call unchanged.
      struct Shared : IAppServer {
        std::shared_ptr<IAppServer> s;
        DataPacket GetRecords(const std::string& p, const std::string& c,
                              const std::vector<ParamValue>& v) override {
          return s->GetRecords(p, c, v);
        }
        std::vector<UpdateError> ApplyUpdates(const std::string& p, const std::string& c,
                                              const Delta& d, int m) override {
          return s->ApplyUpdates(p, c, d, m);
        }
        Variant CallMethod(const std::string& m, std::vector<Variant>& a) override {
          return s->CallMethod(m, a);
        }
      };
      auto shared = std::make_unique<Shared>();
      shared->s = client;
      return shared;
    });
  }
  // The language start of a form with its scratch dataset.
  void Start(const std::string& user) {
    // Calling Start() again in the same test logs in anew and replaces the transport, so the
    // second run sees database rows added since the first.
    Connection(user);
    cds_.SetRemoteServer(&connection_);
    cds_.ProviderName = "DtsPTemporal";
    InicLanguage(&cds_, user, "QZelmi", {&own_});
  }

  std::filesystem::path folder_;
  std::unique_ptr<IdioxService> service_;
  std::string url_;
  TQLngDefi* global_ = nullptr;
  TQLngDefi own_{"QLngDefiForm"};
  // Declared before cds_, which keeps a pointer to it: members are destroyed in reverse order, so
  // the dataset goes first.
  SDCOMConnection connection_{"DCOMCnction"};
  SClientDataSet cds_{"QryTemporal"};
};

TEST_P(QZ_SUITE(LanguageStartTest), AUserWithALanguageGetsTheDefinitionFromTheFirstAddress) {
  Exec("UPDATE GN_USUAR SET COD_LANG = 1 WHERE COD_USUA = 'ANA'");
  // Each row tests one rule. Address 1 is blank and must be passed over, address 2 has a
  // lower-case type and surrounding spaces that must not matter, and address 3 points at a port
  // where the service does not listen, so choosing it would leave the request count at 0.
  Exec(
      "INSERT INTO GN_WEBSE (TIP_SERV, RMT_WEBS, WES_URLU) VALUES ('EML', 1, '   '), ('eml', 2, ?), ('EML', 3, "
      "'http://127.0.0.1:1/nada')",
      {Variant("  " + url_ + " ")});
  Start("ANA");
  // Two definitions are filled from a single request, so the document is fetched once and shared.
  EXPECT_EQ(service_->Requests(), 1);
  EXPECT_EQ(global_->JsonText(), kDocument);
  EXPECT_EQ(own_.JsonText(), kDocument);
}

TEST_P(QZ_SUITE(LanguageStartTest), AUserWithLanguageZeroMakesNoRequest) {
  Exec("UPDATE GN_USUAR SET COD_LANG = 0 WHERE COD_USUA = 'ANA'");
  // The address is valid here, so the absence of a request can only come from language 0.
  Exec("INSERT INTO GN_WEBSE (TIP_SERV, RMT_WEBS, WES_URLU) VALUES ('EML', 1, ?)", {Variant(url_)});
  Start("ANA");
  EXPECT_EQ(service_->Requests(), 0);
  EXPECT_EQ(global_->JsonText(), "");
}

TEST_P(QZ_SUITE(LanguageStartTest), WithoutAnAddressOrWithAFailingServiceTheFormsStayUntranslated) {
  Exec("UPDATE GN_USUAR SET COD_LANG = 4 WHERE COD_USUA = 'ANA'");
  Start("ANA");  // no GN_WEBSE row
  EXPECT_EQ(service_->Requests(), 0);
  Exec("INSERT INTO GN_WEBSE (TIP_SERV, RMT_WEBS, WES_URLU) VALUES ('EML', 1, ?)", {Variant(url_)});
  Start("ANA");  // the service has no definition for language 4
  // The counter runs over the whole test: 0 from the first start plus 1 from this one, which shows
  // that the service was asked and had nothing to give.
  EXPECT_EQ(service_->Requests(), 1);
  service_->Stop();
  EXPECT_NO_THROW(Start("ANA"));
  EXPECT_EQ(global_->JsonText(), "");
  EXPECT_EQ(own_.JsonText(), "");
  // A form without a dataset must also get through the language start without an exception.
  EXPECT_NO_THROW(InicLanguage(nullptr, "ANA", "QZelmi", {&own_}));
}

TEST_P(QZ_SUITE(LanguageStartTest), AWindowOfTheSessionOpensInTheUsersLanguage) {
  Exec("UPDATE GN_USUAR SET COD_LANG = 1 WHERE COD_USUA = 'ANA'");
  Exec("INSERT INTO GN_WEBSE (TIP_SERV, RMT_WEBS, WES_URLU) VALUES ('EML', 1, ?)", {Variant(url_)});
  // Only the connection is prepared, not cds_: Translate() gets the connection itself and no
  // dataset from the test.
  Connection("ANA");
  QWidget window;
  auto* button = new QPushButton("Aceptar", &window);
  auto* other = new QPushButton("Cerrar", &window);
  WindowLanguage language;
  language.Translate(window, connection_, "ANA", "QZelmi");
  EXPECT_EQ(button->text(), "OK");
  // What the window sets while it runs is translated too.
  EXPECT_EQ(language.Text("  aceptar "), "OK");
  // A text with no entry in the document comes back as it was given.
  EXPECT_EQ(language.Text("Cerrar"), "Cerrar");
  EXPECT_EQ(other->text(), "Cerrar");
  EXPECT_EQ(service_->Requests(), 1);
  // The global definition keeps the session's document for the next windows.
  EXPECT_EQ(global_->JsonText(), kDocument);
  // Without it, a service that is gone leaves a window as it is.
  LibraryShared().registry.reset();
  service_->Stop();
  // A fresh button is needed because the first one already reads "OK"; this one would change if
  // any translation were still applied.
  auto* later = new QPushButton("Aceptar", &window);
  EXPECT_NO_THROW(WindowLanguage().Translate(window, connection_, "ANA", "QZelmi"));
  EXPECT_EQ(later->text(), "Aceptar");
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(LanguageStartTest));

}  // namespace
}  // namespace quorix::testing
