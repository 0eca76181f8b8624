// The open sockets of the process and the one poll() pass that serves them, on the main thread.
// A socket registers while it is open; a pass hands each ready socket its events. The main
// loop's poller serves its sockets once per loop turn as an event source of the application;
// other pollers are run by hand. Depends on POSIX poll() and Platform/App.
#pragma once

#include <poll.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/App/Application.h"

namespace Platform {

class SocketPoller;

// A socket that a poller serves while it is registered.
class PolledSocket {
 public:
  explicit PolledSocket(SocketPoller& poller) : poller_(poller) {}
  virtual ~PolledSocket();
  PolledSocket(const PolledSocket&) = delete;
  PolledSocket& operator=(const PolledSocket&) = delete;

  SocketPoller& Poller() const { return poller_; }

 protected:
  void Register();
  void Unregister();

  // Asked before every pass while registered.
  virtual int Descriptor() const = 0;
  virtual short WantedEvents() const = 0;
  // An event that waits for no descriptor (a finished name lookup, a deferred close).
  virtual bool HasPendingEvent() const { return false; }
  virtual void HandleEvents(short events) = 0;

 private:
  friend class SocketPoller;
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

  SocketPoller& poller_;
  std::size_t slot_ = kNoSlot;
};

class SocketPoller : public EventSource {
 public:
  // The poller that the application's loop serves.
  static SocketPoller& Main();

  SocketPoller() = default;
  ~SocketPoller() override;
  SocketPoller(const SocketPoller&) = delete;
  SocketPoller& operator=(const SocketPoller&) = delete;

  // One pass: waits at most the timeout (0: not at all) for a socket to become ready, then
  // hands every ready socket its events. Answers whether any socket was served.
  bool Poll(int timeoutMilliseconds);
  bool DispatchPending() override { return Poll(0); }

  // Frees the socket at the next pass boundary, when none of its handlers can be running.
  void Retire(std::unique_ptr<PolledSocket> socket);
  std::size_t SocketCount() const { return count_; }

 private:
  friend class PolledSocket;
  explicit SocketPoller(bool servedByLoop) : servedByLoop_(servedByLoop) {}
  void Add(PolledSocket* socket);
  void Remove(PolledSocket* socket);
  void Compact();

  const bool servedByLoop_ = false;
  std::vector<PolledSocket*> sockets_;  // a slot of a socket gone during a pass is null
  std::vector<pollfd> descriptors_;
  std::vector<std::unique_ptr<PolledSocket>> retired_;
  std::size_t count_ = 0;
  bool inPass_ = false;
};

}  // namespace Platform
