// One TCP connection that speaks in lines ending in CR LF: a client that looks up its host and
// connects, or a connection that a ListenSocket accepted. Each whole line reaches
// OnDataAvailable with its end. A line longer than the limit, or output that the peer leaves
// unread beyond the send limit, closes the connection, so no peer can make it hold unbounded
// memory. Non-blocking, served on the main thread by a SocketPoller; depends on POSIX sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Net/SocketPoller.h"

namespace Platform {

enum class SocketState { Closed, Lookup, Connecting, Connected, Listening };

// Why a connection closed.
enum class CloseReason { Local, PeerClosed, Error, LineTooLong, SendBacklog };

class LineConnection : public PolledSocket {
 public:
  static constexpr std::size_t kLineLimit = 4096;   // characters of one line, its end included
  static constexpr std::size_t kSendLimit = 65536;  // bytes the peer has not taken yet
  // Bytes read from one connection in one pass, so that a flooding peer cannot hold the loop.
  static constexpr std::size_t kReadBudget = 65536;

  explicit LineConnection(SocketPoller& poller = SocketPoller::Main());
  // Closes without events.
  ~LineConnection() override;

  // The host to connect to, a numeric address by the time Connect runs, and its port.
  std::string Addr;
  std::string Port;

  // Looks the host up; OnDnsLookupDone reports the result in the next pass.
  void DnsLookup(const std::string& host);
  const std::string& DnsResult() const { return dnsResult_; }
  // Connects to the numeric Addr and Port; OnSessionConnected reports the result in a later pass.
  void Connect();
  // Queues the text for the peer; ignored unless connected.
  void SendStr(const std::string& text);
  // Sends what is queued if the peer takes it at once, shuts both directions and closes;
  // OnSessionClosed follows when the connection was open.
  void Close();

  SocketState State() const { return state_; }
  // The peer's "address:port" once connected.
  const std::string& PeerAddress() const { return peer_; }

  std::function<void(int error)> OnDnsLookupDone;
  std::function<void(int error)> OnSessionConnected;
  std::function<void(const std::string& line)> OnDataAvailable;
  std::function<void(CloseReason reason, int error)> OnSessionClosed;

 protected:
  int Descriptor() const override { return descriptor_; }
  short WantedEvents() const override;
  bool HasPendingEvent() const override { return pending_ != Pending::None || linesWaiting_; }
  void HandleEvents(short events) override;

 private:
  friend class ListenSocket;
  enum class Pending { None, Lookup, ConnectFailed, Close };

  void Adopt(int descriptor, std::string peer);
  void FinishConnecting();
  void ReadInput();
  // Hands out every whole line; answers false once the connection has closed meanwhile.
  bool DeliverLines();
  void FlushOutput();
  void ScheduleClose(CloseReason reason, int error);
  void CloseWith(CloseReason reason, int error);

  int descriptor_ = -1;
  SocketState state_ = SocketState::Closed;
  std::string input_;
  std::string output_;
  std::string peer_;
  std::string dnsResult_;
  Pending pending_ = Pending::None;
  // A handler's exception left whole lines in the input; the next pass hands them out.
  bool linesWaiting_ = false;
  int pendingError_ = 0;
  CloseReason pendingReason_ = CloseReason::Local;
  // The accepting server's hook, run after OnSessionClosed.
  std::function<void(LineConnection&, CloseReason, int)> closedByOwner_;
};

}  // namespace Platform
