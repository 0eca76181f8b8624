// The line connection's socket work: lookup, connect, line reading and queued sending.
#include "Platform/Net/LineConnection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Platform/Net/NetAddress.h"

namespace Platform {

namespace {

// DeliverLines relies on the length of two when it adds 2 to the position of a line end.
constexpr char kLineEnd[] = "\r\n";

// Small messages go out at once: the ping time measures the connection, not Nagle's delay.
void SendWithoutDelay(int descriptor) {
  const int on = 1;
  setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

LineConnection::LineConnection(SocketPoller& poller) : PolledSocket(poller) {}

LineConnection::~LineConnection() {
  if (descriptor_ >= 0) close(descriptor_);
}

// The lookup itself runs inside this call; only its report waits, as a pending event, so the
// handler never runs under the caller. A connection that is not Closed is closed first, and that
// can run OnSessionClosed before this returns.
void LineConnection::DnsLookup(const std::string& host) {
  if (state_ != SocketState::Closed) Close();
  dnsResult_.clear();
  pendingError_ = LookupHost(host, dnsResult_);
  state_ = SocketState::Lookup;
  pending_ = Pending::Lookup;
  Register();
}

void LineConnection::Connect() {
  if (state_ != SocketState::Closed) return;
  sockaddr_storage address{};
  socklen_t length = 0;
  // The state and the registration come before the steps that can fail, so a bad address or a
  // refused socket also reaches OnSessionConnected through HandleEvents.
  state_ = SocketState::Connecting;
  Register();
  if (!NumericSocketAddress(Addr, Port, address, length)) {
    pending_ = Pending::ConnectFailed;
    pendingError_ = EINVAL;
    return;
  }
  descriptor_ = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor_ < 0) {
    pending_ = Pending::ConnectFailed;
    pendingError_ = errno;
    return;
  }
  SendWithoutDelay(descriptor_);
  // EINPROGRESS is the usual answer of a non-blocking connect. Whether it succeeds at once or
  // later, POLLOUT leads to FinishConnecting, which reads the outcome.
  if (connect(descriptor_, reinterpret_cast<const sockaddr*>(&address), length) != 0 &&
      errno != EINPROGRESS) {
    pending_ = Pending::ConnectFailed;
    // The error is saved before close, which may overwrite errno.
    pendingError_ = errno;
    close(descriptor_);
    descriptor_ = -1;
  }
}

// Takes ownership of a descriptor that is already connected, so Connecting is skipped and
// OnSessionConnected does not run.
void LineConnection::Adopt(int descriptor, std::string peer) {
  descriptor_ = descriptor;
  peer_ = std::move(peer);
  SendWithoutDelay(descriptor_);
  state_ = SocketState::Connected;
  Register();
}

void LineConnection::SendStr(const std::string& text) {
  if (state_ != SocketState::Connected || pending_ == Pending::Close) return;
  // With 65000 bytes still queued, a text of 536 just fits, while one of 537 is dropped whole and
  // the close is scheduled.
  if (output_.size() + text.size() > kSendLimit) {
    ScheduleClose(CloseReason::SendBacklog, 0);
    return;
  }
  output_ += text;
  FlushOutput();
}

// Sends as much as the socket takes now; a failure closes the connection in the next pass, so
// that a send never closes the connection under its caller.
void LineConnection::FlushOutput() {
  std::size_t sent = 0;
  while (sent < output_.size()) {
    const ssize_t written =
        send(descriptor_, output_.data() + sent, output_.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // The rest stays in output_, which makes WantedEvents ask for POLLOUT until a later pass sends
    // it.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    output_.clear();
    ScheduleClose(CloseReason::Error, errno);
    return;
  }
  output_.erase(0, sent);
}

// Only records the close: the state stays Connected until HandleEvents runs, which is why SendStr
// and Close test pending_ as well.
void LineConnection::ScheduleClose(CloseReason reason, int error) {
  pending_ = Pending::Close;
  pendingReason_ = reason;
  pendingError_ = error;
}

// If this last flush fails it schedules an Error close, but CloseWith clears that, so the handlers
// hear Local.
void LineConnection::Close() {
  if (state_ == SocketState::Connected && !output_.empty() && pending_ != Pending::Close) {
    FlushOutput();
  }
  CloseWith(CloseReason::Local, 0);
}

// The way to Closed that fires the close events. Descriptor, buffers and pending work are reset
// before the handlers run, so they find a connection already closed. A second call finds the state
// Closed and reports nothing.
void LineConnection::CloseWith(CloseReason reason, int error) {
  if (descriptor_ >= 0) {
    shutdown(descriptor_, SHUT_RDWR);
    close(descriptor_);
    descriptor_ = -1;
  }
  const bool wasOpen = state_ != SocketState::Closed;
  state_ = SocketState::Closed;
  pending_ = Pending::None;
  linesWaiting_ = false;
  input_.clear();
  output_.clear();
  Unregister();
  if (!wasOpen) return;
  // Copies: a handler may replace the handlers or free the owner's hold on this connection.
  const auto onClosed = OnSessionClosed;
  const auto byOwner = closedByOwner_;
  if (onClosed) onClosed(reason, error);
  if (byOwner) byOwner(*this, reason, error);
}

short LineConnection::WantedEvents() const {
  switch (state_) {
    case SocketState::Connecting: return POLLOUT;
    // A socket with room to send is writable all the time, so asking for POLLOUT with nothing
    // queued would wake the loop without end.
    case SocketState::Connected: return output_.empty() ? POLLIN : POLLIN | POLLOUT;
    default: return 0;
  }
}

void LineConnection::HandleEvents(short events) {
  const Pending pending = pending_;
  // Cleared before any handler runs, so that work a handler starts can set its own pending event
  // without losing it here.
  pending_ = Pending::None;
  switch (pending) {
    case Pending::Lookup: {
      // Connect does nothing unless the state is Closed, so this must come before the handler,
      // which can then go straight on to connect.
      state_ = SocketState::Closed;
      Unregister();
      const auto handler = OnDnsLookupDone;
      if (handler) handler(pendingError_);
      return;
    }
    case Pending::ConnectFailed: {
      state_ = SocketState::Closed;  // never connected: no close event
      CloseWith(CloseReason::Error, pendingError_);
      const auto handler = OnSessionConnected;
      if (handler) handler(pendingError_);
      return;
    }
    case Pending::Close: CloseWith(pendingReason_, pendingError_); return;
    case Pending::None: break;
  }
  if (state_ == SocketState::Connecting) {
    if (events != 0) FinishConnecting();
    return;
  }
  if (state_ != SocketState::Connected) return;
  // Lines left by a handler's exception go out before new input is read, which keeps them in
  // order.
  if (linesWaiting_ && !DeliverLines()) return;
  if (events & POLLOUT) FlushOutput();
  // A hang-up or error is also read: recv first yields bytes that arrived before it, then reports
  // the end or the error.
  if (events & (POLLIN | POLLHUP | POLLERR)) ReadInput();
}

void LineConnection::FinishConnecting() {
  int error = 0;
  socklen_t length = sizeof error;
  // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded.
  if (getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error != 0) {
    state_ = SocketState::Closed;  // never connected: no close event
    CloseWith(CloseReason::Error, error);
  } else {
    sockaddr_storage address{};
    socklen_t addressLength = sizeof address;
    if (getpeername(descriptor_, reinterpret_cast<sockaddr*>(&address), &addressLength) == 0) {
      peer_ = SocketAddressText(reinterpret_cast<const sockaddr*>(&address), addressLength);
    }
    state_ = SocketState::Connected;
  }
  const auto handler = OnSessionConnected;
  if (handler) handler(error);
}

void LineConnection::ReadInput() {
  char chunk[4096];
  // The budget allows up to 65536 / 4096 = 16 full chunks; what is left waits in the socket for a
  // later pass.
  std::size_t budget = kReadBudget;
  while (budget > 0) {
    const ssize_t received = recv(descriptor_, chunk, std::min(sizeof chunk, budget), 0);
    if (received > 0) {
      input_.append(chunk, static_cast<std::size_t>(received));
      budget -= static_cast<std::size_t>(received);
      // After false the connection is closed and its descriptor gone, so the loop must not call
      // recv again.
      if (!DeliverLines()) return;
      continue;
    }
    if (received == 0) {
      // An unfinished line still in input_ is discarded here, not delivered.
      CloseWith(CloseReason::PeerClosed, 0);
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) CloseWith(CloseReason::Error, errno);
    return;
  }
}

bool LineConnection::DeliverLines() {
  std::size_t start = 0;
  // The lines handed out leave the input even when a handler throws, so none comes twice, and
  // the rest wait for the next pass.
  linesWaiting_ = true;
  // The destructor erases the first start characters on every way out. If a close has already
  // emptied the input, erasing from position 0 of an empty string does nothing.
  struct Consumed {
    ~Consumed() { input.erase(0, start); }
    std::string& input;
    std::size_t& start;
  } consumed{input_, start};
  for (;;) {
    const std::size_t end = input_.find(kLineEnd, start);
    if (end == std::string::npos) break;
    // The length counts the line end: for "AB\r\nC" the end is found at 2, the length is 4, and
    // "C" stays behind.
    const std::size_t length = end + 2 - start;
    if (length > kLineLimit) {
      CloseWith(CloseReason::LineTooLong, 0);
      return false;
    }
    const std::string line = input_.substr(start, length);
    start += length;
    const auto handler = OnDataAvailable;
    if (handler) handler(line);
    if (state_ != SocketState::Connected) return false;  // closed by the handler
  }
  input_.erase(0, start);
  // Zero makes the later erase in Consumed's destructor remove nothing, so the unfinished line
  // survives.
  start = 0;
  linesWaiting_ = false;
  // What is left holds no line end: at the limit it can only grow into a line too long.
  if (input_.size() >= kLineLimit) {
    CloseWith(CloseReason::LineTooLong, 0);
    return false;
  }
  return true;
}

}  // namespace Platform
