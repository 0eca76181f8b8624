// Listening, accepting and the bookkeeping of the accepted connections.
#include "Platform/Net/ListenSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Platform/Net/NetAddress.h"

namespace Platform {

ListenSocket::ListenSocket(SocketPoller& poller) : PolledSocket(poller) {}

ListenSocket::~ListenSocket() {
  if (descriptor_ >= 0) close(descriptor_);
}

int ListenSocket::Listen(const std::string& address, std::uint16_t port) {
  // Listening again also closes and reports the connections accepted so far, even if the new
  // address is then refused.
  if (listening_) Close();
  sockaddr_storage socketAddress{};
  socklen_t length = 0;
  if (!NumericSocketAddress(address, std::to_string(port), socketAddress, length)) return EINVAL;
  descriptor_ = socket(socketAddress.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor_ < 0) return errno;
  const int on = 1;
  // Lets a restarted server bind its port while old connections on it are still in TIME_WAIT.
  setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(descriptor_, reinterpret_cast<const sockaddr*>(&socketAddress), length) != 0 ||
      listen(descriptor_, SOMAXCONN) != 0) {
    const int error = errno;
    close(descriptor_);
    descriptor_ = -1;
    return error;
  }
  sockaddr_storage bound{};
  socklen_t boundLength = sizeof bound;
  // With port 0 the number is known only after bind, so port and address text are read back from
  // the socket.
  getsockname(descriptor_, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  localPort_ =
      ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(bound).sin6_port
                                        : reinterpret_cast<const sockaddr_in&>(bound).sin_port);
  localAddress_ = SocketAddressText(reinterpret_cast<const sockaddr*>(&bound), boundLength);
  listening_ = true;
  Register();
  return 0;
}

void ListenSocket::Close() {
  if (descriptor_ >= 0) {
    close(descriptor_);
    descriptor_ = -1;
  }
  // Cleared before the clients close, so their disconnect handlers see this socket as Closed and a
  // running accept loop stops.
  listening_ = false;
  Unregister();
  // Clients() gives a copy of the list, which is needed because each Close leads to ClientClosed,
  // and that erases from clients_.
  for (LineConnection* client : Clients()) client->Close();
}

std::vector<LineConnection*> ListenSocket::Clients() const {
  std::vector<LineConnection*> clients;
  clients.reserve(clients_.size());
  for (const auto& client : clients_) clients.push_back(client.get());
  return clients;
}

void ListenSocket::HandleEvents(short events) {
  // listening_ is tested again in each round because an OnClientConnect handler may close this
  // socket.
  for (int accepted = 0; accepted < kAcceptBudget && listening_; ++accepted) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
    // are given again; without them recv could block the loop.
    const int descriptor = accept4(descriptor_, reinterpret_cast<sockaddr*>(&address), &length,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0) return;  // none waiting, or out of descriptors until one closes
    std::unique_ptr<LineConnection> client =
        MakeClient ? MakeClient(Poller()) : std::make_unique<LineConnection>(Poller());
    LineConnection& connection = *client;
    connection.closedByOwner_ = [this](LineConnection& closed, CloseReason reason, int error) {
      ClientClosed(closed, reason, error);
    };
    connection.Adopt(descriptor,
                     SocketAddressText(reinterpret_cast<const sockaddr*>(&address), length));
    // The connection joins the list before the handler runs, so a handler that closes it at once
    // still has it found, reported and retired.
    clients_.push_back(std::move(client));
    const auto handler = OnClientConnect;
    if (handler) handler(connection, 0);
  }
}

// Runs from inside the client's own CloseWith, so the object must outlive this call: ownership
// moves from the list to the poller instead of ending here. The client leaves the list first, and
// OnClientDisconnect therefore no longer sees it in Clients().
void ListenSocket::ClientClosed(LineConnection& client, CloseReason reason, int error) {
  const auto found = std::find_if(clients_.begin(), clients_.end(),
                                  [&](const auto& held) { return held.get() == &client; });
  if (found == clients_.end()) return;
  std::unique_ptr<LineConnection> closed = std::move(*found);
  clients_.erase(found);
  closed->closedByOwner_ = nullptr;
  const auto handler = OnClientDisconnect;
  if (handler) handler(client, reason, error);
  Poller().Retire(std::move(closed));
}

}  // namespace Platform
