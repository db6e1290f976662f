// The entry points of libQZelmi.so as a host sees them: loaded with dlopen, driven through the
// C interface, with every window the plug-in opens read and closed by the test host.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QWidget>
#include <cctype>
#include <cstdio>
#include <set>

#include "platform/utf.h"
#include "plugin_host.h"
#include "testing/session_home.h"

namespace quorix::testing_support {
namespace {

// The library stays mapped when a PluginHost goes, so with several tests in one process a later
// dlopen gives the same copy with its state, and a master form made by one test is still there for
// the next. The size request test that wants no form stands before the tests that make one.
class PluginEntry : public testing::Test {
 protected:
  PluginEntry() : host_() {}
  // Declared before host_, so it is built before the library is loaded and destroyed after the
  // host.
  SessionHome home_;
  PluginHost host_;
};

// Runs nm on the library's dynamic symbol table and takes the last word of each output line as the
// name. A pipe that cannot be opened gives an empty set, which then fails the comparison with the
// expected names.
std::set<std::string> DefinedDynamicSymbols(const std::filesystem::path& library) {
  const std::string command = "nm -D --defined-only " + library.string();
  std::set<std::string> names;
  FILE* pipe = ::popen(command.c_str(), "r");
  char line[512];
  while (pipe && std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // For "0000 T PFormCreate" the type is the T in front of the last space. A line without a
    // space gives npos: the type falls back to 'U', which passes the lower-case test, and npos + 1
    // wraps to 0, so the whole line becomes the name.
    const size_t space = text.rfind(' ');
    // "address type name": a lower-case type is a local symbol, which nothing outside binds to
    // (the linker keeps the unique symbols that a C++ library it links also defines, demoted).
    const char type = space != std::string::npos && space >= 1 ? text[space - 1] : 'U';
    if (std::islower(static_cast<unsigned char>(type))) continue;
    names.insert(text.substr(space + 1));
  }
  if (pipe) ::pclose(pipe);
  return names;
}

TEST_F(PluginEntry, ExportsTheEntryPointsAndNothingElse) {
  const std::set<std::string> expected{
      "QOpLoadDll",        "QOpLoadDllW",       "QOpUnLoadDll",      "PFormCreate",
      "QOpOpenFormW",      "getServerGuidNet",  "getServerNameNet",  "getServerPublicT",
      "getServerGuidNetW", "getServerNameNetW", "getServerPublicTW", "CambiarTamano",
      "CambiarAltura",     "CambiarTamanoW",    "QOpSysAllocString", "QOpSysFreeString"};
  std::set<std::string> found = DefinedDynamicSymbols(PluginPath());
  // Version nodes the linker adds are not symbols of ours.
  for (auto it = found.begin(); it != found.end();) {
    // erase returns the iterator after the removed entry, so the loop goes on without using an
    // invalid one.
    it = it->empty() || it->find('@') != std::string::npos ? found.erase(it) : std::next(it);
  }
  EXPECT_EQ(found, expected);
}

TEST_F(PluginEntry, GivesTheBridgeIdentityAsFreshAndConstantTexts) {
  const struct {
    const char* plain;
    const char* wide;
    const char* value;
  } cases[] = {{"getServerGuidNet", "getServerGuidNetW", "{EDB5DBD6-A969-45D6-8492-8D5FA4660D20}"},
               {"getServerNameNet", "getServerNameNetW", "QZelmiBD.QZelmi"},
               {"getServerPublicT", "getServerPublicTW", "e41d6b03fc87d25a"}};
  // decltype takes just the signature from the header; the function comes from the loaded library,
  // so a text is freed by the library that made it.
  auto release = host_.Entry<decltype(&QOpSysFreeString)>("QOpSysFreeString");
  for (const auto& c : cases) {
    BSTR fresh = host_.Entry<BSTR (*)()>(c.plain)();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Utf16ToUtf8(fresh), c.value);
    uint32_t bytes = 0;
    // The length sits in the four bytes in front of the text and counts bytes without the
    // terminator: the 15 characters of "QZelmiBD.QZelmi" give 30.
    std::memcpy(&bytes, reinterpret_cast<const char*>(fresh) - 4, 4);
    EXPECT_EQ(bytes, 2 * std::char_traits<char16_t>::length(fresh));
    release(fresh);

    const char16_t* constant = nullptr;
    host_.Entry<void (*)(const char16_t**)>(c.wide)(&constant);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(Utf16ToUtf8(constant), c.value);
  }
}

TEST_F(PluginEntry, SizeRequestsWithoutAFormDoNothingAndRefuseTextsThatAreNoNumbers) {
  host_.Entry<void (*)(int, int)>("CambiarTamano")(800, 600);
  host_.Entry<void (*)(int)>("CambiarAltura")(600);
  auto byText = host_.Entry<void (*)(const char16_t*, const char16_t*)>("CambiarTamanoW");
  // Two whole numbers go first, to show that the error below comes from the text and not from the
  // missing form.
  byText(u"800", u"600");
  EXPECT_TRUE(host_.Messages().empty());
  byText(u"ancho", u"600");
  ASSERT_EQ(host_.Messages().size(), 1u);
  EXPECT_EQ(host_.Messages()[0], "QZelmi|'ancho' no es un valor entero válido");
}

TEST_F(PluginEntry, FormCreateMakesABareFormThatOutlivesAnUnload) {
  auto create = host_.Entry<void* (*)(uintptr_t)>("PFormCreate");
  auto* form = static_cast<QWidget*>(create(0x4711));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->objectName(), "frmFormaMaestro");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  host_.Unload();
  EXPECT_EQ(form->objectName(), "frmFormaMaestro");  // not freed by the unload
  // The first form is still alive, so a second one cannot have its address; the memory of a freed
  // form could have been used again.
  EXPECT_NE(create(0), form);
}

TEST_F(PluginEntry, CambiarAlturaReachesTheLastMasterFormAndCambiarTamanoStaysANoOp) {
  auto create = host_.Entry<void* (*)(uintptr_t)>("PFormCreate");
  auto* first = static_cast<QWidget*>(create(0));
  auto* form = static_cast<QWidget*>(create(0));
  host_.Entry<void (*)(int)>("CambiarAltura")(600);
  // 600 - 18 = 582. The first form keeps Qt's default of no limit, which shows that the request
  // went to the newest form.
  EXPECT_EQ(form->maximumHeight(), 582);
  EXPECT_EQ(first->maximumHeight(), QWIDGETSIZE_MAX);
  host_.Entry<void (*)(int, int)>("CambiarTamano")(100, 100);
  host_.Entry<void (*)(const char16_t*, const char16_t*)>("CambiarTamanoW")(u"100", u"100");
  EXPECT_EQ(form->maximumHeight(), 582);
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(PluginEntry, OpeningAnUnknownWindowShowsWhichNameIsMissing) {
  EXPECT_EQ(host_.OpenFormW("frmNoExiste",
                            {"", "BRIDGE", "host", "srv", "ana", "pw", "1DSSSSSSSSS1", "", "1.0"}),
            0u);
  ASSERT_EQ(host_.Messages().size(), 1u);
  EXPECT_EQ(host_.Messages()[0], "QZelmi|No existe la ventana de mantenimiento \"frmNoExiste\".");
  EXPECT_TRUE(host_.Panels().empty());
}

TEST_F(PluginEntry, OpensTheMasterFormByNameModallyAndTheUnloadFreesIt) {
  // The upper-case name checks that case does not matter; the form still reports its own spelling
  // below. The call returns because the host's watcher closes the modal form.
  const uintptr_t handle = host_.OpenFormW(
      "FRMFORMAMAESTRO", {"", "BRIDGE", "host", "srv", "ana", "pw", "1DSSSSSSSSS1", "", "1.0"});
  EXPECT_TRUE(host_.Messages().empty()) << host_.Messages().front();
  ASSERT_EQ(host_.Panels().size(), 1u);  // the modal form, answered by the host
  EXPECT_EQ(host_.Panels()[0].objectName, "frmFormaMaestro");
  EXPECT_NE(handle, 0u);
  host_.Unload();
  EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(PluginEntry, UnloadBeforeAnyLoadOrTwiceDoesNothing) {
  host_.Unload();
  host_.Unload();
  EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(PluginEntry, LaunchTextWithoutUserTypeEndsTheSessionBeforeConnecting) {
  // The two rounds send the same arguments through the wide and the BSTR entry point, which must
  // behave alike. Forget empties the records at the end of a round, so the count of one message
  // holds for the second round too.
  for (int round = 0; round < 2; ++round) {
    const std::array<std::string, 9> args{"", "BRIDGE", "host", "srv", "ana", "pw", "7", "", "1.0"};
    const uintptr_t handle = round == 0 ? host_.LoadW(args) : host_.LoadBstr(args);
    EXPECT_EQ(handle, 0u);
    ASSERT_EQ(host_.Messages().size(), 1u);
    EXPECT_EQ(host_.Messages()[0], "QZelmi|Tipo de Usuario Invalido");
    EXPECT_TRUE(host_.Panels().empty());
    host_.Unload();
    host_.Forget();
  }
}

TEST_F(PluginEntry, UnreachableNetworkServerShowsTheConnectionMessage) {
  host_.LoadW({"", "DCOM", "host", "127.0.0.1:1", "ana", "pw", "12DSSSSSSSSS1", "", "1.0"});
  ASSERT_EQ(host_.Messages().size(), 1u);
  const std::string& m = host_.Messages()[0];
  // rfind with position 0 can match just at the start, so a result of 0 means the message begins
  // with this text. The error text after it is left open, apart from the password check below.
  EXPECT_EQ(m.rfind("QZelmi|SDCOM DCOMCnction. Non successful connection Server!\n\n"
                    "ComputerName: 127.0.0.1:1\nServer Name: QZelmi.QZelmiDmr\n\nError message:\n",
                    0),
            0u)
      << m;
  EXPECT_EQ(m.find("pw"), std::string::npos);
  host_.Unload();
}

}  // namespace
}  // namespace quorix::testing_support

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Qt picks its platform when the QApplication is constructed, so the default has to be set
  // before; a value already in the environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
