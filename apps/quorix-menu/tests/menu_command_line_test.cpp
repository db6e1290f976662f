/*
 * Checks the parser without starting a process. Most cases pass named options, look at the
 * relaunch line, and in places parse that line again to show that nothing is lost on the way to
 * the second run. The rest cover refused input, defaults and the launch text.
 */
#include "../menu_command_line.h"

#include <gtest/gtest.h>

namespace quorix::menu {
namespace {

TEST(MenuCommandLine, OptionsBecomeTheHostLayoutWithModeFourthAndProfileSeventh) {
  const ParsedCommandLine p = ParseMenuCommandLine(
      {"--user", "ana", "--company", "12", "--type", "A", "--db", "/tmp/x.sqlite"}, "sys");
  ASSERT_FALSE(p.message) << *p.message;
  ASSERT_TRUE(p.relaunch);
  const std::vector<std::string> expected{"QZelmi", "BRIDGE", "localhost", "ONLINE",       "ana",
                                          "menu",   "12A",    "--db",      "/tmp/x.sqlite"};
  EXPECT_EQ(*p.relaunch, expected);
  // argv[0] is the program itself, so the relaunched host line has argv[4] and argv[7] in place.
  EXPECT_EQ((*p.relaunch)[3], "ONLINE");
  EXPECT_EQ((*p.relaunch)[6], "12A");

  // The second pass stands for the relaunched process. It must ask for no further relaunch, and
  // writing its options out again must give the same line.
  const ParsedCommandLine again = ParseMenuCommandLine(*p.relaunch, "sys");
  ASSERT_FALSE(again.message) << *again.message;
  EXPECT_FALSE(again.relaunch);
  EXPECT_EQ(again.options.company, "12");
  EXPECT_EQ(again.options.userType, "A");
  EXPECT_EQ(again.options.database, "/tmp/x.sqlite");
  EXPECT_EQ(HostArguments(again.options), expected);
}

TEST(MenuCommandLine, AFormToOpenByNameTravelsThroughTheHostLayout) {
  const ParsedCommandLine p =
      ParseMenuCommandLine({"--user", "ana", "--form", "frmFormaMaestro"}, "sys");
  ASSERT_TRUE(p.relaunch);
  const ParsedCommandLine again = ParseMenuCommandLine(*p.relaunch, "sys");
  ASSERT_FALSE(again.message) << *again.message;
  EXPECT_EQ(again.options.form, "frmFormaMaestro");
  // Without --form the name stays empty, which main takes as a request for the panel.
  EXPECT_EQ(ParseMenuCommandLine({"--user", "ana"}, "sys").options.form, "");
}

TEST(MenuCommandLine, DefaultsToTheSystemUserAndHistoryModeOnRequest) {
  // No --user is given, so the second parameter supplies it.
  const ParsedCommandLine p =
      ParseMenuCommandLine({"--history", "--kind", "DCOM", "--server", "127.0.0.1:7001"}, "maria");
  ASSERT_TRUE(p.relaunch);
  EXPECT_EQ(p.options.user, "maria");
  EXPECT_EQ(p.options.mode, "HISTORIA");
  EXPECT_EQ((*p.relaunch)[1], "DCOM");
  EXPECT_EQ((*p.relaunch)[2], "127.0.0.1:7001");
}

TEST(MenuCommandLine, RefusesBadProfilesAndPermissions) {
  EXPECT_TRUE(ParseMenuCommandLine({"--company", "1x"}, "u").message);
  EXPECT_TRUE(ParseMenuCommandLine({"--type", "X"}, "u").message);
  EXPECT_TRUE(ParseMenuCommandLine({"--permissions", "SSS"}, "u").message);
  // Seven positions select the host layout, where profile "12" splits into company "1" and type
  // "2", and "2" is no user type.
  EXPECT_TRUE(ParseMenuCommandLine({"QZelmi", "B", "s", "ONLINE", "u", "m", "12"}, "u").message);
  EXPECT_TRUE(ParseMenuCommandLine({"--password", "x"}, "u").message);  // no such option
  // Help also sets a message, so the exit code is what tells it from an error.
  EXPECT_EQ(ParseMenuCommandLine({"--help"}, "u").exitCode, 0);
}

TEST(MenuCommandLine, LaunchTextCarriesCompanyTypePermissionsAndHandle) {
  MenuOptions o;
  o.company = "12";
  o.permissions = "SNSNSNSNS";
  // The D comes from the default user type, which the test leaves alone.
  EXPECT_EQ(LaunchTextOf(o, 4711), "12DSNSNSNSNS4711");
}

}  // namespace
}  // namespace quorix::menu
