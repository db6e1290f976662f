#pragma once
// SDCOMConnection: the connection of a data module to the application server. It names the
// server (computer name, class GUID, ProgID), holds the identity of the local bridge component,
// and reaches the server through a transport that whoever opens the connection supplies: the
// network transport (NetworkAppServer) or the in-process bridge (the server's dispatcher).

#include <functional>
#include <memory>
#include <string>

#include "data/app_server.h"
#include "data/guid.h"
#include "platform/date_time.h"

namespace quorix {

class SDCOMConnection {
 public:
  // Makes the IAppServer of one connection; may throw (the server cannot be reached).
  using TransportFactory = std::function<std::unique_ptr<IAppServer>(const SDCOMConnection&)>;
  using Event = std::function<void(SDCOMConnection&)>;

  explicit SDCOMConnection(std::string name = {});
  SDCOMConnection(const SDCOMConnection&) = delete;
  SDCOMConnection& operator=(const SDCOMConnection&) = delete;
  ~SDCOMConnection();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // While loading from a form file the identity setters neither disconnect nor look up.
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }

  // The computer of the application server; empty is the local machine. Changing it
  // disconnects.
  const std::string& ComputerName() const { return computerName_; }
  void SetComputerName(const std::string& name);
  // The server's class GUID: text form, empty when its first three parts are zero. Setting it
  // disconnects (unless loading), and takes the registered ProgID as ServerName. Throws
  // ConvertError for text that is no GUID.
  std::string ServerGUID() const;
  void SetServerGUID(const std::string& guid);
  // The server's ProgID. Setting it disconnects (unless loading) and takes the registered class
  // GUID (zero when none is registered).
  const std::string& ServerName() const { return serverName_; }
  void SetServerName(const std::string& name);

  // The bridge's identity: same rules; an unregistered GUID keeps ServerNameNet unchanged.
  std::string ServerGUIDNet() const;
  void SetServerGUIDNet(const std::string& guid);
  const std::string& ServerNameNet() const { return serverNameNet_; }
  void SetServerNameNet(const std::string& name);
  const std::string& PublicKeyToken() const { return publicKeyToken_; }
  void SetPublicKeyToken(const std::string& token) { publicKeyToken_ = token; }

  // How to reach the server; set by whoever opens the connection. Changing it disconnects.
  void SetTransport(TransportFactory factory);
  // The file of the database when the transport is the in-process bridge (empty over the
  // network): no writer may replace it. Writers in the helper libraries loaded by name learn it
  // here, since each of those libraries keeps its own list of the process's open databases.
  const std::string& LocalDatabase() const { return localDatabase_; }
  void SetLocalDatabase(std::string path) { localDatabase_ = std::move(path); }

  bool Connected() const { return server_ != nullptr; }
  // Connects through the transport, or disconnects. A failure throws Error with the text
  //   "SDCOM <name>. Non successful connection Server!\r\rComputerName: <computer or
  //   LocalMachine>\rServer Name: <ServerName>\r\rError message:\r<reason>"
  // and leaves the connection disconnected.
  void SetConnected(bool connected);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  Event BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  // The server for method calls and dataset requests; connects first when needed (and throws
  // as SetConnected does).
  IAppServer& AppServer();
  // The server's clock, as its method "BuscarFechaServidor" answers it. Throws as AppServer()
  // does and Error from the server.
  TDateTime ServerNow();

 private:
  std::string name_;
  bool loading_ = false;
  std::string computerName_;
  TGUID serverGuid_;
  std::string serverName_;
  TGUID serverGuidNet_;
  std::string serverNameNet_;
  std::string publicKeyToken_;
  TransportFactory factory_;
  std::string localDatabase_;
  std::unique_ptr<IAppServer> server_;
};

}  // namespace quorix
