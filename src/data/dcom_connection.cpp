#include "data/dcom_connection.h"

#include "platform/error.h"

namespace quorix {

namespace {

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string GuidText(const TGUID& g) { return g.HeadIsZero() ? std::string() : g.ToString(); }

}  // namespace

SDCOMConnection::SDCOMConnection(std::string name) : name_(std::move(name)) {}

SDCOMConnection::~SDCOMConnection() = default;

void SDCOMConnection::SetComputerName(const std::string& name) {
  if (name == computerName_) return;
  if (!loading_) SetConnected(false);
  computerName_ = name;
}

std::string SDCOMConnection::ServerGUID() const { return GuidText(serverGuid_); }

void SDCOMConnection::SetServerGUID(const std::string& guid) {
  if (!loading_) SetConnected(false);
  if (guid.empty()) {
    serverGuid_ = TGUID{};
    return;
  }
  // Parse throws before the assignment, so bad text leaves the old GUID and name in place, though
  // outside loading the link is already closed.
  serverGuid_ = TGUID::Parse(guid);
  if (const auto progId = ProgIDFromCLSID(serverGuid_)) serverName_ = *progId;
}

void SDCOMConnection::SetServerName(const std::string& name) {
  if (name == serverName_) return;
  // While loading, the GUID is left alone, so one that was already set is not replaced by a lookup
  // from the name.
  if (!loading_) {
    SetConnected(false);
    serverGuid_ = CLSIDFromProgID(name).value_or(TGUID{});
  }
  serverName_ = name;
}

std::string SDCOMConnection::ServerGUIDNet() const { return GuidText(serverGuidNet_); }

void SDCOMConnection::SetServerGUIDNet(const std::string& guid) {
  if (!loading_) SetConnected(false);
  if (guid.empty()) {
    serverGuidNet_ = TGUID{};
    return;
  }
  serverGuidNet_ = TGUID::Parse(guid);
  if (const auto progId = ProgIDFromCLSID(serverGuidNet_)) serverNameNet_ = *progId;
}

void SDCOMConnection::SetServerNameNet(const std::string& name) {
  if (name == serverNameNet_) return;
  if (!loading_) {
    SetConnected(false);
    serverGuidNet_ = CLSIDFromProgID(name).value_or(TGUID{});
  }
  serverNameNet_ = name;
}

void SDCOMConnection::SetTransport(TransportFactory factory) {
  SetConnected(false);
  factory_ = std::move(factory);
}

void SDCOMConnection::SetConnected(bool connected) {
  if (connected == Connected()) return;
  if (!connected) {
    if (BeforeDisconnect) BeforeDisconnect(*this);
    // BeforeDisconnect still finds the server alive; AfterDisconnect finds Connected() false.
    server_.reset();
    if (AfterDisconnect) AfterDisconnect(*this);
    return;
  }
  try {
    if (BeforeConnect) BeforeConnect(*this);
    if (!factory_) throw Error("No transport to the application server has been configured");
    std::unique_ptr<IAppServer> server = factory_(*this);
    if (!server) throw Error("The transport gave no application server");
    server_ = std::move(server);
  } catch (const std::exception& e) {
    // Standard exceptions from BeforeConnect land here as well and get the same wrapping as a
    // failing transport.
    server_.reset();
    const std::string computer = Trim(computerName_).empty() ? "LocalMachine" : computerName_;
    throw Error("SDCOM " + name_ + ". Non successful connection Server!\r" + "\r" +
                "ComputerName: " + computer + "\r" + "Server Name: " + serverName_ + "\r" + "\r" +
                "Error message:\r" + e.what());
  }
  // Outside the try block: an exception from this handler passes through unwrapped, and the link
  // stays open.
  if (AfterConnect) AfterConnect(*this);
}

IAppServer& SDCOMConnection::AppServer() {
  SetConnected(true);
  return *server_;
}

TDateTime SDCOMConnection::ServerNow() {
  std::vector<Variant> none;
  return AppServer().CallMethod("BuscarFechaServidor", none).AsDateTime();
}

}  // namespace quorix
