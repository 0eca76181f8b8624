// The poll() pass over the registered sockets and their registration.
#include "Platform/Net/SocketPoller.h"

#include <cerrno>

namespace Platform {

PolledSocket::~PolledSocket() { Unregister(); }

void PolledSocket::Register() {
  if (slot_ == kNoSlot) poller_.Add(this);
}

void PolledSocket::Unregister() {
  if (slot_ != kNoSlot) poller_.Remove(this);
}

SocketPoller& SocketPoller::Main() {
  Application::Instance();  // made first, so that the application outlives this poller
  static SocketPoller poller(true);
  return poller;
}

SocketPoller::~SocketPoller() {
  retired_.clear();
  if (servedByLoop_ && count_ > 0) Application::Instance().RemoveEventSource(this);
  for (PolledSocket* socket : sockets_) {
    if (socket) socket->slot_ = PolledSocket::kNoSlot;
  }
}

// The loop serves this poller only while it has a socket, so an idle network costs it nothing.
void SocketPoller::Add(PolledSocket* socket) {
  socket->slot_ = sockets_.size();
  sockets_.push_back(socket);
  if (count_++ == 0 && servedByLoop_) Application::Instance().AddEventSource(this);
}

void SocketPoller::Remove(PolledSocket* socket) {
  sockets_[socket->slot_] = nullptr;
  socket->slot_ = PolledSocket::kNoSlot;
  if (--count_ == 0 && servedByLoop_) Application::Instance().RemoveEventSource(this);
  if (!inPass_) Compact();
}

void SocketPoller::Compact() {
  std::size_t kept = 0;
  for (PolledSocket* socket : sockets_) {
    if (!socket) continue;
    socket->slot_ = kept;
    sockets_[kept++] = socket;
  }
  sockets_.resize(kept);
}

void SocketPoller::Retire(std::unique_ptr<PolledSocket> socket) {
  retired_.push_back(std::move(socket));
}

bool SocketPoller::Poll(int timeoutMilliseconds) {
  retired_.clear();
  const std::size_t count = sockets_.size();
  descriptors_.resize(count);
  for (std::size_t index = 0; index < count; ++index) {
    const PolledSocket* socket = sockets_[index];
    descriptors_[index] = {socket->Descriptor(), socket->WantedEvents(), 0};
    if (socket->HasPendingEvent()) timeoutMilliseconds = 0;
  }
  if (count == 0) return false;
  int ready = poll(descriptors_.data(), count, timeoutMilliseconds);
  if (ready < 0 && errno != EINTR) return false;

  // Handlers may close, free or open sockets: a socket gone leaves a null slot, and a socket
  // opened meanwhile lies beyond this pass's descriptors. A handler's exception leaves the pass
  // to the caller, and the slots are put in order all the same, so the next pass finds no gap.
  struct PassScope {
    explicit PassScope(SocketPoller& poller) : poller(poller) { poller.inPass_ = true; }
    ~PassScope() {
      poller.inPass_ = false;
      poller.Compact();
      poller.retired_.clear();
    }
    SocketPoller& poller;
  };
  bool served = false;
  const PassScope scope(*this);
  for (std::size_t index = 0; index < count; ++index) {
    PolledSocket* socket = sockets_[index];
    if (!socket) continue;
    const short events = ready > 0 ? descriptors_[index].revents : 0;
    if (events == 0 && !socket->HasPendingEvent()) continue;
    socket->HandleEvents(events);
    served = true;
  }
  return served;
}

}  // namespace Platform
