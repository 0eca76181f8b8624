// A listening TCP socket and the connections it accepted, in the order of their arrival. Each
// accepted connection is made by MakeClient, so a user can accept its own connection type; a
// connection that closes is reported by OnClientDisconnect and freed at the next pass boundary.
// Depends on LineConnection and the SocketPoller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Net/LineConnection.h"

namespace Platform {

class ListenSocket : public PolledSocket {
 public:
  // Connections accepted in one pass, so that a burst of arrivals cannot hold the loop.
  static constexpr int kAcceptBudget = 64;

  explicit ListenSocket(SocketPoller& poller = SocketPoller::Main());
  // Closes the listening socket and every connection without events.
  ~ListenSocket() override;

  // Listens on the numeric address and port (0: a free port the system picks); answers 0 or
  // the error number.
  int Listen(const std::string& address, std::uint16_t port);
  // The port listened on.
  std::uint16_t LocalPort() const { return localPort_; }
  // "address:port" listened on.
  const std::string& LocalAddress() const { return localAddress_; }
  // Stops listening and closes every accepted connection, each reported.
  void Close();
  SocketState State() const { return listening_ ? SocketState::Listening : SocketState::Closed; }

  // The open connections, oldest first.
  std::vector<LineConnection*> Clients() const;

  std::function<std::unique_ptr<LineConnection>(SocketPoller&)> MakeClient;
  std::function<void(LineConnection& client, int error)> OnClientConnect;
  std::function<void(LineConnection& client, CloseReason reason, int error)> OnClientDisconnect;

 protected:
  int Descriptor() const override { return descriptor_; }
  short WantedEvents() const override { return POLLIN; }
  void HandleEvents(short events) override;

 private:
  void ClientClosed(LineConnection& client, CloseReason reason, int error);

  int descriptor_ = -1;
  bool listening_ = false;
  std::uint16_t localPort_ = 0;
  std::string localAddress_;
  std::vector<std::unique_ptr<LineConnection>> clients_;
};

}  // namespace Platform
