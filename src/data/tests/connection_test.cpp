/*
 * Checks how a connection resolves its servers and when it drops or refuses a link. GUID and
 * ProgID setters look each other up in a registration table, so setting one side can fill the
 * other, while loading suspends both that lookup and the disconnect that setters otherwise cause.
 * No real server is contacted: a transport function returns an in-memory server or throws, and
 * connecting runs through it. Transport must therefore be set before Connected or AppServer is
 * used.
 */
#include <gtest/gtest.h>

#include "data/dcom_connection.h"
#include "platform/error.h"
#include "testing/app_server_fixture.h"

namespace quorix {
namespace {

constexpr const char* kBridgeGuid = "{EDB5DBD6-A969-45D6-8492-8D5FA4660D20}";
constexpr const char* kBridgeName = "QZelmiBD.QZelmi";

// Parsing takes lower-case digits and formatting gives upper case, so the round trip equals
// kBridgeGuid. D4[7] is the last byte of the text, 0x20.
TEST(Guid, ParsesAndFormatsTheStandardForm) {
  const TGUID g = TGUID::Parse("{edb5dbd6-a969-45d6-8492-8d5fa4660d20}");
  EXPECT_EQ(g.D1, 0xEDB5DBD6u);
  EXPECT_EQ(g.D4[7], 0x20);
  EXPECT_EQ(g.ToString(), kBridgeGuid);
  // The last two texts have the right length: one ends in a non-hex G, the other has its first
  // hyphen moved to the end. Length alone is thus not enough to accept a GUID.
  for (const char* bad :
       {"", "EDB5DBD6-A969-45D6-8492-8D5FA4660D20", "{EDB5DBD6-A969-45D6-8492-8D5FA4660D2G}",
        "{EDB5DBD6A969-45D6-8492-8D5FA4660D20-}"})
    EXPECT_THROW(TGUID::Parse(bad), ConvertError) << bad;
  EXPECT_EQ(ProgIDFromCLSID(g), std::optional<std::string>(kBridgeName));
  // ProgID lookup ignores case, and an unknown name gives an empty optional, not an exception.
  EXPECT_EQ(CLSIDFromProgID("qzelmibd.qzelmi"), std::optional<TGUID>(g));
  EXPECT_FALSE(CLSIDFromProgID("Other.Server").has_value());
}

TEST(Connection, BridgeIdentityFollowsTheLocalRegistration) {
  SDCOMConnection c("DCOMCnction");
  EXPECT_EQ(c.ServerGUIDNet(), "");
  c.SetServerGUIDNet(kBridgeGuid);
  EXPECT_EQ(c.ServerGUIDNet(), kBridgeGuid);
  EXPECT_EQ(c.ServerNameNet(), kBridgeName);

  // An unregistered GUID is kept; the name stays.
  c.SetServerGUIDNet("{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(c.ServerGUIDNet(), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(c.ServerNameNet(), kBridgeName);

  // The GUID reads empty when its first three parts are zero.
  c.SetServerGUIDNet("{00000000-0000-0000-0102-030405060708}");
  EXPECT_EQ(c.ServerGUIDNet(), "");
  c.SetServerGUIDNet("");
  EXPECT_EQ(c.ServerGUIDNet(), "");

  c.SetServerNameNet("Unknown.Server");
  EXPECT_EQ(c.ServerGUIDNet(), "");
  c.SetServerNameNet(kBridgeName);
  EXPECT_EQ(c.ServerGUIDNet(), kBridgeGuid);
  EXPECT_THROW(c.SetServerGUIDNet("not a guid"), ConvertError);

  // The second server identity resolves in both directions too: the GUID fills the name, then the
  // name replaces the GUID.
  c.SetServerGUID("{CE5AB7ED-F021-431F-829E-B9F1AC87D919}");
  EXPECT_EQ(c.ServerName(), "QZelmi.QZelmiDmr");
  c.SetServerName(kBridgeName);
  EXPECT_EQ(c.ServerGUID(), kBridgeGuid);
}

TEST(Connection, SettersDisconnectUnlessLoading) {
  testing::MemoryAppServer server;
  SDCOMConnection c("DCOMCnction");
  c.SetTransport(testing::TransportTo(server));
  c.SetConnected(true);
  // While loading, a setter stores its value without closing the link. Once loading ends, the next
  // setter disconnects.
  c.SetLoading(true);
  c.SetServerNameNet(kBridgeName);
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(c.ServerGUIDNet(), "");  // no lookup while loading
  c.SetLoading(false);
  c.SetServerGUIDNet(kBridgeGuid);
  EXPECT_FALSE(c.Connected());
  c.SetConnected(true);
  c.SetComputerName("appserver.example");
  EXPECT_FALSE(c.Connected());
}

// Pairs the computer name as set with the one the message must show; empty and blank names both
// read LocalMachine.
struct FailureCase {
  const char* computer;
  const char* expectedComputer;
};

TEST(Connection, FailureMessageNamesTheServer) {
  const FailureCase cases[] = {{"", "LocalMachine"}, {"   ", "LocalMachine"}, {"srv01", "srv01"}};
  for (const auto& fc : cases) {
    SDCOMConnection c("DCOMCnction");
    c.SetComputerName(fc.computer);
    c.SetServerName("QZelmi.QZelmiDmr");
    // Throwing an Error here makes SetConnected raise a new message that keeps the original text
    // at its end. Lines are separated by a bare \r.
    c.SetTransport([](const SDCOMConnection&) -> std::unique_ptr<IAppServer> {
      throw Error("Connection refused");
    });
    try {
      c.SetConnected(true);
      FAIL();
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("SDCOM DCOMCnction. Non successful connection Server!\r\r") +
                    "ComputerName: " + fc.expectedComputer + "\rServer Name: QZelmi.QZelmiDmr\r\r" +
                    "Error message:\rConnection refused");
    }
    EXPECT_FALSE(c.Connected());
  }
}

// Wrapping applies to Error, so a thrown int arrives as an int. With no transport set, asking for
// the server throws Error.
TEST(Connection, NonExceptionThrowsPassUnchanged) {
  SDCOMConnection c("DCOMCnction");
  c.SetTransport([](const SDCOMConnection&) -> std::unique_ptr<IAppServer> { throw 42; });
  EXPECT_THROW(c.SetConnected(true), int);
  SDCOMConnection none("X");
  EXPECT_THROW(none.AppServer(), Error);
}

TEST(Connection, AppServerConnectsAndCallsMethods) {
  testing::MemoryAppServer server;
  server.methods["BuscarFechaServidor"] = [](std::vector<Variant>&) {
    return Variant(EncodeDate(2024, 5, 1));
  };
  SDCOMConnection c("DCOMCnction");
  int connects = 0;
  c.AfterConnect = [&](SDCOMConnection&) { ++connects; };
  c.SetTransport(testing::TransportTo(server));
  std::vector<Variant> none;
  EXPECT_EQ(c.AppServer().CallMethod("BuscarFechaServidor", none), Variant(EncodeDate(2024, 5, 1)));
  EXPECT_TRUE(c.Connected());
  // The link is already open, so this call must not connect again; AfterConnect has run once in
  // all.
  c.AppServer();
  EXPECT_EQ(connects, 1);
}

}  // namespace
}  // namespace quorix
